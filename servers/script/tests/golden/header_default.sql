X
--  
-- Script to Create dbo.Orders in SRV.Sales 
-- Generated Tuesday, March 2, 2010, at 01:05 PM 
--  
-- Please backup SRV.Sales before executing this script
--  
-- ** Script Begin **
