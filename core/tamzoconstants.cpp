/*
 * Gives the shared globals their single definition and pins the enumerations at compile time, so
 * that adding or removing an enumerator ahead of a pinned one stops the build instead of shifting
 * stored ordinals.
 */
#include "tamzoconstants.h"

namespace tamzo {

// The ordinals are part of every stored file and every component call.
static_assert(stSQLServer2008 == 7);
static_assert(stCancel == 3);
static_assert(itBlank == 4);
static_assert(rdVerticalBar == 6 && cdVerticalBar == 3);
static_assert(svMySQL == 8);
static_assert(wmDataUpdate == 8);
// otUnknown is not the last kind, so kinds after it are pinned as well.
static_assert(otBrokerPriority == 34 && otUnknown == 35 && otLogin == 38 && otUserDefined == 39);
static_assert(ptContractMessage == 10 && ptTablePartition == 15);
static_assert(atAES256 == 10);
static_assert(osColOrderDiffers == 4);
static_assert(fxIgnore == 7);
static_assert(utRight == 4);
static_assert(csTargetDiff == 8);
static_assert(sizeof(TObjectType) == 1 && sizeof(TFixStatus) == 1);

QString AppVersion;
QString RelVersion;
QString DisplayAppVersion;
bool CommandLineMode = false;
QString GlobalErrorBuffer;
std::uint16_t OldFPU = 0;

} // namespace tamzo
