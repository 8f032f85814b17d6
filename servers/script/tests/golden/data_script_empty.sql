--  
-- Script to Update Data in MAIN.Sal]es 
-- Generated Tuesday, March 2, 2010, at 01:05 PM 
--  
-- Please backup MAIN.Sal]es before executing this script
--  

-- ** Script Begin **

SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, CONCAT_NULL_YIELDS_NULL, XACT_ABORT ON
GO
SET NUMERIC_ROUNDABORT OFF
GO
