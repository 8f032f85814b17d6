#pragma once
// Field type codes.
//
// Every field of a result reports its data type as a code of the platform's
// data-access type numbering (the ADO DataTypeEnum), because the callers
// store these codes in column lists and data files and branch on them:
// 6 is money, 131 an exact numeric, 202 a Unicode string and so on.
// fieldTypeFor() in odbc.cpp maps the ODBC SQL types onto these codes the
// way the SQL Server providers reported them.

namespace tamzo::data {

enum DataTypeCode : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6, // money and smallmoney
    adDate = 7,
    adBSTR = 8,
    adError = 10,
    adBoolean = 11, // bit
    adVariant = 12, // sql_variant
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17, // tinyint (0 to 255)
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adGUID = 72, // uniqueidentifier
    adBinary = 128, // binary, timestamp/rowversion
    adChar = 129,
    adWChar = 130,
    adNumeric = 131, // decimal and numeric
    adDBDate = 133, // date
    adDBTime = 134, // time (ODBC 3 time type)
    adDBTimeStamp = 135, // datetime, smalldatetime, datetime2
    adChapter = 136,
    adDBTime2 = 145, // time with fractional seconds (SQL Server 2008 time)
    adDBTimeStampOffset = 146, // datetimeoffset
    adVarChar = 200,
    adLongVarChar = 201, // text, varchar(max)
    adVarWChar = 202,
    adLongVarWChar = 203, // ntext, nvarchar(max), xml
    adVarBinary = 204,
    adLongVarBinary = 205, // image, varbinary(max), CLR types
};

} // namespace tamzo::data
