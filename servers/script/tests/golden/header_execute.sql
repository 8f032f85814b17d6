-- Header for Update of Table dbo.Or]ders DROP TABLE x 
-- Start your script
PRINT 'Sal]es'
-- -- End your script
-- Stamp Tuesday, March 2, 2010, at 01:05 PM
--  on SRV
-- Initial Setup
USE [Sal]]es]
GO

-- ** Script Begin **
