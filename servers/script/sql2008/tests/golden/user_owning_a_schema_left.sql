-- Update User Clerk on SalesA
-- ** Script Begin **
PRINT 'Updating Clerk User'
GO

-- User [Clerk] is left as it is: its login or its kind changes, and SQL Server cannot drop it while it owns schema [Sales].

PRINT 'Clerk User Updated Successfully'
GO
