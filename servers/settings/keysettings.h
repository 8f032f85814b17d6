/*
 * Implements the comparison flags of keys, certificates, XML schema collections and plan guides as
 * layers over the shared definition settings. Each layer adds one flag table and extends the
 * inherited operations, so a call on the finished object covers both the shared flags and its own.
 * The four paired kinds finish with a SQL class that only chooses the COM root.
 */
#pragma once
// Settings of certificates, asymmetric and symmetric keys, XML schema
// collections and plan guides.

#include "settingsbase.h"

namespace tamzo {

template <class Root>
class TCertificateSettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    // For example, own flags of 1 in A and -1 in B merge to -1, while 0 in A gives 0 without
    // reading B.
    TAMZO_SETTINGS_LAYER_FLAGS(TCertificateSettings, ICertificateSettings, TAMZO_FLAGS_Certificate)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TCertificateSettings")
};

// ISQLCertificateSettings adds no members, so the template already implements everything. A failed
// merge of the certificate flags is therefore reported under TCertificateSettings, not under this
// class.
class TSQLCertificateSettings : public TCertificateSettings<com::ComObject<ISQLCertificateSettings>>
{
};

template <class Root>
class TAsymmetricKeySettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TAsymmetricKeySettings, IAsymmetricKeySettings, TAMZO_FLAGS_AsymmetricKey)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TAsymmetricKeySettings")
};

class TSQLAsymmetricKeySettings : public TAsymmetricKeySettings<com::ComObject<ISQLAsymmetricKeySettings>>
{
};

template <class Root>
class TSymmetricKeySettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    // The table and the interface must match: a flag declared in ISymmetricKeySettings but not
    // implemented here would leave the SQL class abstract.
    TAMZO_SETTINGS_LAYER_FLAGS(TSymmetricKeySettings, ISymmetricKeySettings, TAMZO_FLAGS_SymmetricKey)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TSymmetricKeySettings")
};

class TSQLSymmetricKeySettings : public TSymmetricKeySettings<com::ComObject<ISQLSymmetricKeySettings>>
{
};

template <class Root>
class TXMLSchemaCollectionSettings : public TGeneralDefinitionSettings<Root>
{
    using Inherited = TGeneralDefinitionSettings<Root>;
    TAMZO_SETTINGS_LAYER_FLAGS(TXMLSchemaCollectionSettings, IXMLSchemaCollectionSettings,
                               TAMZO_FLAGS_XMLSchemaCollection)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TXMLSchemaCollectionSettings")
};

class TSQLXMLSchemaCollectionSettings
    : public TXMLSchemaCollectionSettings<com::ComObject<ISQLXMLSchemaCollectionSettings>>
{
};

// Plan guides: the definition settings (no Permissions) and seven flags.
class TSQLPlanGuideSettings : public TBaseDefinitionSettings<com::ComObject<ISQLPlanGuideSettings>>
{
    using Inherited = TBaseDefinitionSettings<com::ComObject<ISQLPlanGuideSettings>>;
    // Merge sides come as IBaseObjectSettings, where the operation is declared, though these flags
    // belong to ISQLPlanGuideSettings.
    TAMZO_SETTINGS_LAYER_FLAGS(TSQLPlanGuideSettings, ISQLPlanGuideSettings, TAMZO_FLAGS_SQLPlanGuide)
    TAMZO_SETTINGS_EXTEND(IBaseObjectSettings, Once, "TSQLPlanGuideSettings")
};

} // namespace tamzo
