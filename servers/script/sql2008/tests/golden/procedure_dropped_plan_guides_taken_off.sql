-- Delete Procedure dbo.GetOrder on SalesA
-- ** Script Begin **
BEGIN TRANSACTION
GO
SET TRANSACTION ISOLATION LEVEL SERIALIZABLE
GO

PRINT 'Deleting dbo.GetOrder Procedure'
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

IF @@TRANCOUNT = 1 AND EXISTS (SELECT name FROM sys.plan_guides WHERE name = N'pg_Old')
   EXEC sp_control_plan_guide N'DROP', N'pg_Old';
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   DROP PROCEDURE [dbo].[GetOrder]
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
BEGIN
   PRINT 'dbo.GetOrder Procedure Deleted Successfully'
   COMMIT TRANSACTION
END ELSE
BEGIN
   PRINT 'Failed To Delete dbo.GetOrder Procedure'
END
GO
