-- Update Table dbo.Do]cs on SalesB
-- ** Script Begin **
BEGIN TRANSACTION
GO
SET TRANSACTION ISOLATION LEVEL SERIALIZABLE
GO

PRINT 'Updating dbo.Do]cs Table'
GO

SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, CONCAT_NULL_YIELDS_NULL ON
GO

SET NUMERIC_ROUNDABORT OFF
GO


-- Dropping Full-Text Indexes

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
BEGIN
   COMMIT TRANSACTION

   exec sp_fulltext_table N'[dbo].[Do]]cs]', 'deactivate'

   IF @@ERROR = 0
      exec sp_fulltext_table N'[dbo].[Do]]cs]', 'drop'

   IF @@ERROR = 0
      BEGIN TRANSACTION
END

-- Finished Dropping Full-Text Indexes

-- Adding Full-Text Indexes

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
BEGIN
   COMMIT TRANSACTION

   exec sp_fulltext_table N'[dbo].[Do]]cs]', 'create', N'Cat2', N'PK_T'

   IF @@ERROR = 0
      exec sp_fulltext_column N'[dbo].[Do]]cs]', N'Title', 'add', 1033

   IF @@ERROR = 0
      exec sp_fulltext_table N'[dbo].[Do]]cs]', 'activate'

   IF @@ERROR = 0
      BEGIN TRANSACTION
END

-- Finished Adding Full-Text Indexes

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
BEGIN
   PRINT 'dbo.Do]cs Table Updated Successfully'
   COMMIT TRANSACTION
END ELSE
BEGIN
   PRINT 'Failed To Update dbo.Do]cs Table'
END
GO
