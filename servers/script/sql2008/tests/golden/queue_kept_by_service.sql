-- Update Queue dbo.Orders on SalesA
-- ** Script Begin **
BEGIN TRANSACTION
GO
SET TRANSACTION ISOLATION LEVEL SERIALIZABLE
GO

PRINT 'Updating dbo.Orders Queue'
GO

SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, CONCAT_NULL_YIELDS_NULL ON
GO

SET NUMERIC_ROUNDABORT OFF
GO


-- Queue [dbo].[Orders] is left on its file group: SQL Server cannot move a queue to another one, nor drop it while service [//svc/Orders] uses it; its other changes are made where it stands.

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   ALTER QUEUE [dbo].[Orders]
      WITH ACTIVATION (
          STATUS = ON,
          PROCEDURE_NAME = [dbo].[Take],
          MAX_QUEUE_READERS = 5,
          EXECUTE AS SELF)
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
BEGIN
   PRINT 'dbo.Orders Queue Updated Successfully'
   COMMIT TRANSACTION
END ELSE
BEGIN
   PRINT 'Failed To Update dbo.Orders Queue'
END
GO
