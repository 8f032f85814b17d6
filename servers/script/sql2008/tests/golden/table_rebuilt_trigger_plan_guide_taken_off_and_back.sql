-- Update Table dbo.Orders on SalesB
-- ** Script Begin **
BEGIN TRANSACTION
GO
SET TRANSACTION ISOLATION LEVEL SERIALIZABLE
GO

PRINT 'Updating dbo.Orders Table'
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
   CREATE TABLE [dbo].[tmp_Orders] (
   [Id] [int] NOT NULL,
   [N] [int] NOT NULL
)
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   INSERT INTO [dbo].[tmp_Orders] ([Id], [N])
   SELECT [Id], 0
   FROM [dbo].[Orders]
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   DROP TABLE [dbo].[Orders]
GO

sp_rename N'[dbo].[tmp_Orders]', N'Orders'

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1

exec(N'CREATE TRIGGER dbo.tOrders ON dbo.Orders AFTER INSERT AS SELECT * FROM dbo.Orders WHERE OrderNo = @Id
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
   PRINT 'dbo.Orders Table Updated Successfully'
   COMMIT TRANSACTION
END ELSE
BEGIN
   PRINT 'Failed To Update dbo.Orders Table'
END
GO
