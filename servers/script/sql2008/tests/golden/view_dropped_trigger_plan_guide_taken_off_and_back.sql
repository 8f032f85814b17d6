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

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1 AND EXISTS (SELECT name FROM sys.plan_guides WHERE name = N'pg_Orders')
   EXEC sp_control_plan_guide N'DROP', N'pg_Orders';
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   DROP VIEW [dbo].[vOrders]
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1

exec(N'CREATE VIEW dbo.vOrders AS SELECT Id, OrderNo FROM dbo.Orders
')
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1

exec(N'CREATE TRIGGER dbo.tOrders ON dbo.vOrders INSTEAD OF INSERT AS SELECT * FROM dbo.Orders WHERE OrderNo = @Id
')
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   EXEC sp_create_plan_guide
       @name =  N'pg_Orders',
       @stmt = N'SELECT * FROM dbo.Orders WHERE OrderNo = @Id',
       @type = N'OBJECT',
       @module_or_batch = N'[dbo].[tOrders]',
       @params = NULL,
       @hints = N'OPTION (MAXDOP 2)'
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   EXEC sp_control_plan_guide @operation = N'DISABLE', @name = N'pg_Orders'
GO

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
