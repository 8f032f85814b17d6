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
   IF EXISTS (SELECT name FROM sysobjects WHERE name = N'DF_Orders_At' AND parent_obj = OBJECT_ID(N'[dbo].[Orders]'))
      ALTER TABLE [dbo].[Orders] DROP CONSTRAINT [DF_Orders_At]
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   CREATE TABLE [dbo].[tmp_Orders] (
   [Id] [int] NOT NULL,
   [Qty] [int] NULL,
   [At] [datetime] NOT NULL CONSTRAINT [DF_Orders_At] DEFAULT (getdate()),
   [Note] [nvarchar] (20) NOT NULL CONSTRAINT [DF_Orders_Note] DEFAULT (N'')
)
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   exec sp_bindefault N'[dbo].[dfZero]', N'[dbo].[tmp_Orders].[Qty]', futureonly
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   INSERT INTO [dbo].[tmp_Orders] ([Id], [Qty], [At])
   SELECT [Id], [Qty], [At]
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
   exec sp_bindrule N'[dbo].[rPositive]', N'[dbo].[Orders].[Qty]', futureonly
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
