-- Update Stoplist Words on SalesA
-- ** Script Begin **
PRINT 'Updating Words Stoplist'
GO

ALTER FULLTEXT INDEX ON [dbo].[Docs] SET STOPLIST OFF;
GO

IF OBJECT_ID(N'[dbo].[OldDocs]') IS NOT NULL
   ALTER FULLTEXT INDEX ON [dbo].[OldDocs] SET STOPLIST OFF;
GO

DROP FULLTEXT STOPLIST [Words];
GO

CREATE FULLTEXT STOPLIST [Words]
   FROM SYSTEM STOPLIST
   AUTHORIZATION [dbo];
GO

ALTER FULLTEXT INDEX ON [dbo].[Docs] SET STOPLIST [Words];
GO

IF OBJECT_ID(N'[dbo].[OldDocs]') IS NOT NULL
   ALTER FULLTEXT INDEX ON [dbo].[OldDocs] SET STOPLIST [Words];
GO

PRINT 'Words Stoplist Updated Successfully'
GO
