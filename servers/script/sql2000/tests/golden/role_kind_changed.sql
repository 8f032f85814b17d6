-- Update Role readers on SalesA
-- ** Script Begin **
PRINT 'Updating readers Role'
GO


exec sp_dropextendedproperty N'MS_Description', 'ROLE', N'readers'
GO
exec sp_droprolemember N'readers', N'ann'
GO

exec sp_droprolemember N'readers', N'bob'
GO

exec sp_droprole N'readers'
GO

BEGIN
   /* For security reasons the application role is created with a random password. */
   DECLARE @Password nvarchar(128)
   SET @Password = LOWER(CONVERT(nvarchar(36), NEWID())) + CONVERT(nvarchar(36), NEWID())
   exec (N'sp_addapprole N''readers'', N''' + @Password + N'''')
END
GO

exec sp_addrolemember N'readers', N'bob'
GO

exec sp_addrolemember N'readers', N'carl'
GO

PRINT 'readers Role Updated Successfully'
GO
