-- Update View dbo.vOrders on SalesA
-- ** Script Begin **
BEGIN TRANSACTION
GO
SET TRANSACTION ISOLATION LEVEL SERIALIZABLE
GO

PRINT 'Updating dbo.vOrders View'
GO

SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, CONCAT_NULL_YIELDS_NULL ON
GO

SET NUMERIC_ROUNDABORT OFF
GO


exec(N'ALTER VIEW dbo.vOrders AS SELECT Id, OrderNo FROM dbo.Orders
')
GO

-- Trigger [dbo].[tOrders] is left as it is: its view changes, and SQL Server can neither alter nor drop it while plan guide [pg_Old] names it, and the source has no plan guide of that name on it to put back.

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
BEGIN
   PRINT 'dbo.vOrders View Updated Successfully'
   COMMIT TRANSACTION
END ELSE
BEGIN
   PRINT 'Failed To Update dbo.vOrders View'
END
GO
