--  
-- Script to Update Data in MAIN.Sal]es 
-- Generated Tuesday, March 2, 2010, at 01:05 PM 
--  
-- Please backup MAIN.Sal]es before executing this script
--  

-- ** Script Begin **

USE [Sal]]es]
GO

SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, CONCAT_NULL_YIELDS_NULL, XACT_ABORT ON
GO
SET NUMERIC_ROUNDABORT OFF
GO
BEGIN TRANSACTION
IF @@ERROR <> 0
  IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
  ALTER TABLE [dbo].[Or]]ders] DROP CONSTRAINT [FK_Cust]
GO
IF @@ERROR <> 0
  IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
  ALTER TABLE [dbo].[Customers] DISABLE TRIGGER [TR_Audit]
GO
IF @@ERROR <> 0
  IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   COMMIT TRANSACTION
GO
BEGIN TRANSACTION
DELETE FROM [sales].[Lines] WHERE [Id] = 1
DELETE FROM [sales].[Lines] WHERE [Id] = 2
IF @@ERROR <> 0
  IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
BEGIN
   PRINT 'Data Update Of [sales].[Lines] Successfully Completed'
   COMMIT TRANSACTION
END ELSE
BEGIN
   PRINT 'Data Update Of [sales].[Lines] Failed'
END
GO
BEGIN TRANSACTION
SET IDENTITY_INSERT [dbo].[Customers] ON
INSERT INTO [dbo].[Customers] ([Id], [Name]) VALUES (1, N'Ann')
INSERT INTO [dbo].[Customers] ([Id], [Name]) VALUES (2, N'O''Brien')
SET IDENTITY_INSERT [dbo].[Customers] OFF
IF @@ERROR <> 0
  IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
BEGIN
   PRINT 'Data Update Of [dbo].[Customers] Successfully Completed'
   COMMIT TRANSACTION
END ELSE
BEGIN
   PRINT 'Data Update Of [dbo].[Customers] Failed'
END
GO
BEGIN TRANSACTION
SET IDENTITY_INSERT [dbo].[Or]]ders] ON
UPDATE [dbo].[Or]]ders] SET [At] = '20101231' WHERE [Code] = 1
DELETE FROM [dbo].[Or]]ders] WHERE [Code] = 2
INSERT INTO [dbo].[Or]]ders] ([Code], [Id], [At]) VALUES (2, 12, NULL)
SET IDENTITY_INSERT [dbo].[Or]]ders] OFF
IF @@ERROR <> 0
  IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
BEGIN
   PRINT 'Data Update Of [dbo].[Or]]ders] Successfully Completed'
   COMMIT TRANSACTION
END ELSE
BEGIN
   PRINT 'Data Update Of [dbo].[Or]]ders] Failed'
END
GO
BEGIN TRANSACTION
IF @@ERROR <> 0
  IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
  ALTER TABLE [dbo].[Or]]ders] ADD CONSTRAINT [FK_Cust] FOREIGN KEY ([Id]) REFERENCES [dbo].[Customers] ([Id])
GO
IF @@ERROR <> 0
  IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
  ALTER TABLE [dbo].[Customers] ENABLE TRIGGER [TR_Audit]
GO
IF @@ERROR <> 0
  IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   COMMIT TRANSACTION
GO
