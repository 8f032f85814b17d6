-- Create User O'Brien on SalesA
-- ** Script Begin **
PRINT 'Creating O''Brien User'
GO

if not exists (select * from master.dbo.syslogins where loginname = N'O''Brien')
BEGIN
   /* For security reasons the login is created with a random password. */
   DECLARE @Password nvarchar(128)
   SET @Password = LOWER(CONVERT(nvarchar(36), NEWID())) + CONVERT(nvarchar(36), NEWID())
   exec (N'exec sp_addlogin N''O''''Brien'', N''' + @Password + N'''')
END
GO

exec sp_grantdbaccess N'O''Brien', N'O''Brien'
GO

exec sp_addextendedproperty  N'MS_Description', N'Clerk''s', 'USER', N'O''Brien'
GO

PRINT 'O''Brien User Added Successfully'
GO
