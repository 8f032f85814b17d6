-- Update Role readers on SalesA
-- ** Script Begin **
PRINT 'Updating readers Role'
GO

-- Role [readers] is left as it is: it changes between a database and an application role, and SQL Server cannot drop it while it owns table [readers].[Picks].
exec sp_droprolemember N'readers', N'ann'
GO

exec sp_addrolemember N'readers', N'carl'
GO


PRINT 'readers Role Updated Successfully'
GO
