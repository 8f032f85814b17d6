-- Update Table dbo.Items on SalesB
-- ** Script Begin **
BEGIN TRANSACTION
GO
SET TRANSACTION ISOLATION LEVEL SERIALIZABLE
GO

PRINT 'Updating dbo.Items Table'
GO

SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, CONCAT_NULL_YIELDS_NULL ON
GO

SET NUMERIC_ROUNDABORT OFF
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   IF EXISTS (SELECT name FROM sysobjects WHERE name = N'FK_Uses_Items' AND parent_obj = OBJECT_ID(N'[dbo].[Uses]'))
      ALTER TABLE [dbo].[Uses] DROP CONSTRAINT [FK_Uses_Items]
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   IF EXISTS (SELECT name FROM sysindexes WHERE name = N'IX_Items_Code' AND id = OBJECT_ID(N'[dbo].[Items]'))
      DROP INDEX [IX_Items_Code] ON [dbo].[Items]
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   IF EXISTS (SELECT name FROM sysobjects WHERE name = N'UQ_Items_Code' AND parent_obj = OBJECT_ID(N'[dbo].[Items]'))
      ALTER TABLE [dbo].[Items] DROP CONSTRAINT [UQ_Items_Code]
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   IF EXISTS (SELECT name FROM sysobjects WHERE name = N'CK_Items_Code' AND parent_obj = OBJECT_ID(N'[dbo].[Items]'))
      ALTER TABLE [dbo].[Items] DROP CONSTRAINT [CK_Items_Code]
GO
IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   IF EXISTS (SELECT name FROM sysobjects WHERE name = N'DF_Items_Code' AND parent_obj = OBJECT_ID(N'[dbo].[Items]'))
      ALTER TABLE [dbo].[Items] DROP CONSTRAINT [DF_Items_Code]
GO
IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   exec sp_unbindrule N'[dbo].[Items].[Code]'
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   ALTER TABLE [dbo].[Items]
      ALTER COLUMN [Code] [bigint] NULL
GO
IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   IF NOT EXISTS (SELECT name FROM sysobjects WHERE name = N'DF_Items_Code' AND parent_obj = OBJECT_ID(N'[dbo].[Items]'))
      ALTER TABLE [dbo].[Items] ADD CONSTRAINT [DF_Items_Code] DEFAULT ((0)) FOR [Code]
GO
IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   exec sp_bindrule N'[dbo].[rCode]', N'[dbo].[Items].[Code]', futureonly
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   CREATE INDEX [IX_Items_Code] ON [dbo].[Items] ([Code])
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   ALTER TABLE [dbo].[Items] ADD CONSTRAINT [UQ_Items_Code] UNIQUE NONCLUSTERED ([Code])
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   ALTER TABLE [dbo].[Items] ADD CONSTRAINT [CK_Items_Code] CHECK ([Code]>(0))
GO

-- Adding Foreign Keys
IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   IF NOT EXISTS (SELECT name FROM sysobjects WHERE name = N'FK_Uses_Items' AND parent_obj = OBJECT_ID(N'[dbo].[Uses]'))
      ALTER TABLE [dbo].[Uses] ADD CONSTRAINT [FK_Uses_Items] FOREIGN KEY ([Code]) REFERENCES [dbo].[Items] ([Code])
GO
-- Finished Adding Foreign Keys

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
BEGIN
   PRINT 'dbo.Items Table Updated Successfully'
   COMMIT TRANSACTION
END ELSE
BEGIN
   PRINT 'Failed To Update dbo.Items Table'
END
GO
