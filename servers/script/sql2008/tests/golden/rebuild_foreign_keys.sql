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

IF @@TRANCOUNT = 1
   IF EXISTS (SELECT name FROM sysobjects WHERE name = N'FK_Lines_Orders' AND parent_obj = OBJECT_ID(N'[dbo].[Lines]'))
      ALTER TABLE [dbo].[Lines] DROP CONSTRAINT [FK_Lines_Orders]
GO
IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   IF EXISTS (SELECT name FROM sysobjects WHERE name = N'FK_Orders_Cust' AND parent_obj = OBJECT_ID(N'[dbo].[Orders]'))
      ALTER TABLE [dbo].[Orders] DROP CONSTRAINT [FK_Orders_Cust]
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   CREATE TABLE [dbo].[tmp_Orders] (
   [Id] [int] NOT NULL,
   [CustId] [int] NULL,
   [Qty] [int] NOT NULL
)
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   INSERT INTO [dbo].[tmp_Orders] ([Id], [CustId], [Qty])
   SELECT [Id], [CustId], 0
   FROM [dbo].[Orders]
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   DROP TABLE [dbo].[Orders]
GO

sp_rename N'[dbo].[tmp_Orders]', N'Orders'

-- Adding Foreign Keys
IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   IF EXISTS (SELECT name FROM sysobjects WHERE name = N'FK_Orders_Cust' AND parent_obj = OBJECT_ID(N'[dbo].[Orders]'))
      ALTER TABLE [dbo].[Orders] DROP CONSTRAINT [FK_Orders_Cust]
GO
IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   IF NOT EXISTS (SELECT name FROM sysobjects WHERE name = N'FK_Orders_Cust' AND parent_obj = OBJECT_ID(N'[dbo].[Orders]'))
      ALTER TABLE [dbo].[Orders] ADD CONSTRAINT [FK_Orders_Cust] FOREIGN KEY ([CustId]) REFERENCES [dbo].[Cust] ([Id])
GO
IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   IF NOT EXISTS (SELECT name FROM sysobjects WHERE name = N'FK_Lines_Orders' AND parent_obj = OBJECT_ID(N'[dbo].[Lines]'))
      ALTER TABLE [dbo].[Lines] ADD CONSTRAINT [FK_Lines_Orders] FOREIGN KEY ([OrderId]) REFERENCES [dbo].[Orders] ([Id])
GO
-- Finished Adding Foreign Keys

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
