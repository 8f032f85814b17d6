-- Update User Clerk on SalesA
-- ** Script Begin **
PRINT 'Updating Clerk User'
GO

-- User [Clerk] is left as it is: its login or its kind changes, and SQL Server cannot drop it while it is the execution context of procedure [dbo].[Post] (EXECUTE AS).

PRINT 'Clerk User Updated Successfully'
GO
