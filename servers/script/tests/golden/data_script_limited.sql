-- Data %ObjectType% for Not Defined
-- Start your script
PRINT 'Sal]es'
-- -- End your script
-- !! Display row limiter is active !! – For some scripts a maximum of 712 core rows are generated 
--                                       when displaying the script. This is for display only and
--                                       does not affect your executed or saved scripts.

-- ** Script Begin **

SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, CONCAT_NULL_YIELDS_NULL, XACT_ABORT ON
GO
SET NUMERIC_ROUNDABORT OFF
GO
BEGIN TRANSACTION
INSERT INTO [hr].[Staff] ([Id]) VALUES (1)
INSERT INTO [hr].[Staff] ([Id]) VALUES (2)
INSERT INTO [hr].[Staff] ([Id]) VALUES (3)
INSERT INTO [hr].[Staff] ([Id]) VALUES (4)
INSERT INTO [hr].[Staff] ([Id]) VALUES (5)
INSERT INTO [hr].[Staff] ([Id]) VALUES (6)
IF @@ERROR <> 0
  IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
BEGIN
   PRINT 'Data Update Of [dbo].[Peo''ple] Successfully Completed'
   COMMIT TRANSACTION
END ELSE
BEGIN
   PRINT 'Data Update Of [dbo].[Peo''ple] Failed'
END
GO
