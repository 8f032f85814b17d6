-- Update Contract //Wholesale/OrderContract on WholesaleLive
-- ** Script Begin **
BEGIN TRANSACTION
GO
SET TRANSACTION ISOLATION LEVEL SERIALIZABLE
GO

PRINT 'Updating //Wholesale/OrderContract Contract'
GO

SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, CONCAT_NULL_YIELDS_NULL ON
GO

SET NUMERIC_ROUNDABORT OFF
GO


IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   ALTER SERVICE [//Wholesale/OrderService]
      (DROP CONTRACT [//Wholesale/OrderContract])
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   DROP CONTRACT [//Wholesale/OrderContract]
GO
IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   CREATE CONTRACT [//Wholesale/OrderContract]
      AUTHORIZATION [dbo]
      ( [//Wholesale/OrderPlaced] SENT BY INITIATOR,
         [//Wholesale/OrderAccepted] SENT BY TARGET,
         [//Wholesale/OrderCancelled] SENT BY ANY
      )
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
   ALTER SERVICE [//Wholesale/OrderService]
      (ADD CONTRACT [//Wholesale/OrderContract])
GO

IF @@ERROR <> 0
   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION
GO

IF @@TRANCOUNT = 1
BEGIN
   PRINT '//Wholesale/OrderContract Contract Updated Successfully'
   COMMIT TRANSACTION
END ELSE
BEGIN
   PRINT 'Failed To Update //Wholesale/OrderContract Contract'
END
GO
