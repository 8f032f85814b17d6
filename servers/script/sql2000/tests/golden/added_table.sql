-- Create Table dbo.Or]d'ers on SalesB
-- ** Script Begin **
BEGIN TRANSACTION
GO
SET TRANSACTION ISOLATION LEVEL SERIALIZABLE
GO

PRINT 'Creating dbo.Or]d''ers Table'
GO

SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, CONCAT_NULL_YIELDS_NULL ON
GO

SET NUMERIC_ROUNDABORT OFF
GO

CREATE TABLE [dbo].[Or]]d'ers] (
   [Id] [int] IDENTITY (1, 1) NOT FOR REPLICATION NOT NULL,
   [Note] [nvarchar] (4000) COLLATE Latin1_General_CI_AS NULL,
   [Raw] [varbinary] (8000) NULL,
   [Text] [varchar] (8000) NULL CONSTRAINT [DF_Text] DEFAULT (''),
   [Odd] [char] (-1) NULL,
   [Amount] [decimal] (18, 2) NULL DEFAULT ((0)),
   [Count] [int] NULL,
   [Total] as ([Id]*(2)),
   [Row] [uniqueidentifier] ROWGUIDCOL NOT NULL CONSTRAINT [DF_Row] DEFAULT (newid()),
   [Same] [Flag] NULL,
   [Other] [Flag] NULL,
   [Open] [Plain] NULL DEFAULT ((0)),
   [Kind] [int] NULL,
   [Body] [ntext] NULL,
   [Doc] [image] NULL
) ON [PRIMARY] TEXTIMAGE_ON [TEXT]]S]
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   EXECUTE sp_unbindefault N'[dbo].[Or]]d''ers].[Other]'
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   ALTER TABLE [dbo].[Or]]d'ers] ADD CONSTRAINT [DF_Other] DEFAULT ((0)) FOR [Other]
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   ALTER TABLE [dbo].[Or]]d'ers] ADD CONSTRAINT [PK_Orders] PRIMARY KEY CLUSTERED ([Id])
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   ALTER TABLE [dbo].[Or]]d'ers] ADD CONSTRAINT [CK_Count] CHECK ([Count] > 0)
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   exec sp_bindefault N'[dbo].[Zero]', N'[dbo].[Or]]d''ers].[Kind]', futureonly
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   exec sp_bindrule N'[dbo].[Posi''tive]', N'[dbo].[Or]]d''ers].[Kind]', futureonly
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   exec sp_addextendedproperty  N'MS_Description', N'Orders''', 'User', N'dbo', 'TABLE', N'Or]d''ers'
GO
IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   GRANT SELECT ON [Or]]d'ers] TO [public]
GO

-- Adding Full-Text Indexes

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
BEGIN
   COMMIT TRANSACTION

   exec sp_fulltext_table N'[dbo].[Or]]d''ers]', 'create', N'Cat''', N'PK_Orders'

   IF @@ERROR = 0
      exec sp_fulltext_column N'[dbo].[Or]]d''ers]', N'Note', 'add', 1033

   IF @@ERROR = 0
      exec sp_fulltext_column N'[dbo].[Or]]d''ers]', N'Doc', 'add', 0, N'Kind'

   IF @@ERROR = 0
      exec sp_fulltext_table N'[dbo].[Or]]d''ers]', 'activate'

   IF @@ERROR = 0
      BEGIN TRANSACTION
END

-- Finished Adding Full-Text Indexes

-- Adding Foreign Keys

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   IF EXISTS (SELECT name FROM sysobjects WHERE name = N'FK_Orders_Customers' AND parent_obj = OBJECT_ID(N'[dbo].[Or]]d''ers]'))
      ALTER TABLE [dbo].[Or]]d'ers] DROP CONSTRAINT [FK_Orders_Customers]
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   IF NOT EXISTS (SELECT name FROM sysobjects WHERE name = N'FK_Orders_Customers' AND parent_obj = OBJECT_ID(N'[dbo].[Or]]d''ers]'))
      ALTER TABLE [dbo].[Or]]d'ers] ADD CONSTRAINT [FK_Orders_Customers] FOREIGN KEY ([Count]) REFERENCES [dbo].[Customers] ([Id])
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   exec sp_addextendedproperty  N'Why', N'kept', 'User', N'dbo', 'TABLE', N'Or]d''ers', 'CONSTRAINT', N'FK_Orders_Customers'
GO
-- Finished Adding Foreign Keys

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
BEGIN
   PRINT 'dbo.Or]d''ers Table Added Successfully'
   COMMIT TRANSACTION
END ELSE
BEGIN
   PRINT 'Failed To Add dbo.Or]d''ers Table'
END
GO
