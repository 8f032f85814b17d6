-- Update User Defined Type dbo.Percentage on WholesaleLive
-- ** Script Begin **
BEGIN TRANSACTION
GO
SET TRANSACTION ISOLATION LEVEL SERIALIZABLE
GO

PRINT 'Updating dbo.Percentage User Defined Type'
GO

SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, CONCAT_NULL_YIELDS_NULL ON
GO

SET NUMERIC_ROUNDABORT OFF
GO


-- User defined data type [dbo].[Percentage] is left as it is: its definition changes, and SQL Server cannot drop it while column [Sales].[OrderLines].[Discount] (used by computed column [LineTotal]) uses it.

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
BEGIN
   PRINT 'dbo.Percentage User Defined Data Type Updated Successfully'
   COMMIT TRANSACTION
END ELSE
BEGIN
   PRINT 'Failed To Update dbo.Percentage User Defined Data Type'
END
GO
