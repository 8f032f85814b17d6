/*
 * Fills a SampleDatabase with the objects of a wholesale business and, for version 2, alters them.
 * buildVersion1 runs eight functions in order, from users and types through tables and code to
 * messaging, so that later objects can name earlier ones. buildVersion2 builds version 1 again in
 * its own database, moves the modification time on and runs three functions that add, drop and
 * change objects. These report to a Changes object, which fills the caller's list. Database and
 * list have to be edited together, since an object made or altered without its report would be
 * missing from the list.
 */
#include "sampleversions.h"

#include "tamzoconstants.h"
#include "texthelpers.h"

namespace tamzo::samples {

namespace {

// A statement as the server keeps it: the text with its line breaks as
// CR LF.
QString sql(const char *text)
{
    // Texts are to be written with a bare line feed, since each one becomes CR LF: "AS\nSELECT"
    // has 9 characters and comes out with 10. A text that already held CR LF would get a second
    // CR.
    return QString::fromUtf8(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// ---- Version 1 ------------------------------------------------------------------------------

void principals(SampleDatabase &db)
{
    // Users come before the roles, whose member lists give them by name. The second argument is
    // the login, and an empty one makes a user without login, as for ReportReader.
    db.user(QStringLiteral("WebShop"), QStringLiteral("WebShop"), utSQL, QStringLiteral("Sales"));
    // The login differs from the user name here and is of a Windows group. The doubled backslash
    // is C++ escaping, so one is stored.
    db.user(QStringLiteral("Clerks"), QStringLiteral("NORTHGATE\\Clerks"), utWinGroup, QStringLiteral("Sales"));
    db.user(QStringLiteral("ReportReader"), QString(), utSQL, QStringLiteral("dbo"));
    // Here to be dropped: changeOthers removes this user, as it does the role Interns and the
    // schema Staging. Taking one of them out of version 1 makes the drop raise when version 2 is
    // built.
    db.user(QStringLiteral("TempImport"), QString(), utSQL, QStringLiteral("dbo"));
    db.role(QStringLiteral("SalesRole"), QStringLiteral("dbo"), {QStringLiteral("WebShop"), QStringLiteral("Clerks")});
    db.role(QStringLiteral("Auditors"), QStringLiteral("dbo"), {QStringLiteral("ReportReader")});
    // A role without members, which covers the empty member list.
    db.role(QStringLiteral("Interns"), QStringLiteral("dbo"), {});
    for (const char *name : {"Sales", "Purchasing", "Stock", "HR", "Admin", "Staging"})
        db.schema(QString::fromLatin1(name), QStringLiteral("dbo"));
    // Principals belong to no schema, so they are looked up with an empty owner. The right goes to
    // the user itself and not to an object.
    SampleDatabase::databasePermission(db.find(otUser, QString(), QStringLiteral("ReportReader")).get(),
                                       QStringLiteral("SHOWPLAN"));
    // 206 makes this a deny, where the call above takes the default 205, a grant.
    SampleDatabase::databasePermission(db.find(otRole, QString(), QStringLiteral("SalesRole")).get(),
                                       QStringLiteral("CREATE VIEW"), 206);
}

// Makes what the tables need beforehand: columns are typed by the alias types and the XML schema
// collection, Stock.Movements is stored on the partition scheme, and dbo.Documents is indexed in
// the full-text catalog.
void types(SampleDatabase &db)
{
    db.aliasType(QStringLiteral("dbo"), QStringLiteral("Price"), QStringLiteral("decimal(19, 4)"), false);
    db.aliasType(QStringLiteral("dbo"), QStringLiteral("Phone"), QStringLiteral("nvarchar(24)"), true);
    db.aliasType(QStringLiteral("dbo"), QStringLiteral("Code"), QStringLiteral("varchar(12)"), false);
    db.aliasType(QStringLiteral("dbo"), QStringLiteral("Percentage"), QStringLiteral("decimal(5, 2)"), true);
    SampleDatabase::permission(db.find(otUDT, QStringLiteral("dbo"), QStringLiteral("Price")).get(),
                               QStringLiteral("SalesRole"), QStringLiteral("REFERENCES"));

    // A table type keeps its columns in a table of its own, so the same TableMaker that fills
    // ordinary tables can fill it.
    ISQLUDT *lines = db.tableType(QStringLiteral("Sales"), QStringLiteral("OrderLineList"));
    TableMaker list(db, lines->Table().get());
    list.column(QStringLiteral("ProductId"), QStringLiteral("int")).notNull();
    list.column(QStringLiteral("Quantity"), QStringLiteral("int")).notNull();
    list.column(QStringLiteral("UnitPrice"), QStringLiteral("decimal(19, 4)"));
    // The constraints of a table type cannot be named by the user in SQL Server; the server makes
    // names of this shape. They are fixed here so that each run writes the same ones.
    list.primaryKey(QStringLiteral("PK__OrderLin__B40CC6CD5AEE82B9"), {QStringLiteral("ProductId")});
    list.check(QStringLiteral("CK__OrderLine__Quant__5BE2A6F2"), QStringLiteral("([Quantity]>(0))"));
    // Has to come after the last column, key and check, because the definition is built from what
    // the table holds at this moment. A column added later would be missing from the text.
    SampleDatabase::describeTableType(lines);

    db.xmlSchemaCollection(QStringLiteral("Sales"), QStringLiteral("OrderNotesSchema"),
                           QStringLiteral("<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                          "targetNamespace=\"urn:wholesale:notes\"><xsd:element name=\"note\" "
                                          "type=\"xsd:string\"/></xsd:schema>"));
    // With RIGHT, a boundary belongs to the partition that starts with it. Three boundaries give
    // four partitions: 2024-12-31 falls in the second and 2025-01-01 in the third.
    db.partitionFunction(QStringLiteral("pfMovementYear"), QStringLiteral("date"), true,
                         {QStringLiteral("N'2024-01-01'"), QStringLiteral("N'2025-01-01'"),
                          QStringLiteral("N'2026-01-01'")});
    // A scheme needs a filegroup for each partition, one more than there are boundaries: 3 + 1 =
    // 4. A further boundary in the function needs a further entry here, as version 2 shows.
    db.partitionScheme(QStringLiteral("psMovementYear"), QStringLiteral("pfMovementYear"),
                       {QStringLiteral("PRIMARY"), QStringLiteral("PRIMARY"), QStringLiteral("PRIMARY"),
                        QStringLiteral("PRIMARY")});
    // The default catalog, not accent sensitive. Version 2 turns accent sensitivity on.
    db.catalog(QStringLiteral("WholesaleCatalog"), true, false);
}

// Makes the table in the database at once and returns a maker for its parts. The maker keeps a
// reference to the database and a plain pointer to the table, so it must not outlive the database.
// Names are read as Latin-1.
TableMaker table(SampleDatabase &db, const char *owner, const char *name)
{
    return TableMaker(db, db.table(QString::fromLatin1(owner), QString::fromLatin1(name)));
}

// Order is kept, which matters for keys and foreign keys, where columns are paired by position.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *name : list)
        out << QString::fromLatin1(name);
    return out;
}

// Tables are made before those that refer to them, and within a table the key comes before the
// foreign keys that name it. The stock, sales and purchasing functions keep to the same order.
void adminAndStaff(SampleDatabase &db)
{
    // Version 2 drops this table, and no foreign key of the sample refers to it.
    auto settings = table(db, "Admin", "Settings");
    settings.column("Name", "nvarchar(50)").notNull();
    settings.column("Value", "sql_variant");
    settings.primaryKey("PK_Settings", names({"Name"}));

    auto audit = table(db, "Admin", "AuditLog");
    audit.column("AuditId", "bigint").identity();
    // The defaults here and on LoginName let the audit triggers insert EventData alone. Without
    // them each such insert would fail, since both columns refuse null.
    audit.column("EventTime", "datetime2(3)").notNull().defaultsTo("DF_AuditLog_EventTime", "(sysdatetime())");
    audit.column("LoginName", "sysname").notNull().defaultsTo("DF_AuditLog_LoginName", "(suser_sname())");
    audit.column("EventData", "xml");
    audit.primaryKey("PK_AuditLog", names({"AuditId"}));

    auto departments = table(db, "HR", "Departments");
    departments.column("DepartmentId", "smallint").identity();
    departments.column("Name", "nvarchar(50)").notNull();
    departments.primaryKey("PK_Departments", names({"DepartmentId"}));
    departments.unique("UQ_Departments_Name", names({"Name"}));

    auto employees = table(db, "HR", "Employees");
    employees.column("EmployeeId", "int").identity();
    employees.column("FirstName", "nvarchar(50)").notNull();
    employees.column("LastName", "nvarchar(50)").notNull();
    // The type is that of the expression's result: 50 characters, one space and 50 more make 101.
    // The value is not persisted, so the server works it out when it is read.
    employees.column("FullName", "nvarchar(101)").computed("(([FirstName]+N' ')+[LastName])", false);
    employees.column("Email", "varchar(254)").notNull();
    employees.column("Phone", "dbo.Phone");
    employees.column("HireDate", "date").notNull();
    employees.column("ManagerId", "int");
    // SQL Server allows a sparse column only where nulls are allowed, so notNull must not be added
    // here.
    employees.column("Notes", "nvarchar(max)").sparse();
    employees.primaryKey("PK_Employees", names({"EmployeeId"}));
    employees.unique("UQ_Employees_Email", names({"Email"}));
    // The table refers to itself, which works because its key has been made above. ManagerId
    // allows null, so an employee without a manager can be stored.
    employees.foreignKey("FK_Employees_Manager", names({"ManagerId"}), "HR", "Employees", names({"EmployeeId"}),
                         "PK_Employees");
    SampleDatabase::property(employees.get(), "MS_Description", "Everyone on the payroll.");
    // The same property name as on the line before, but attached to the column Email. The two do
    // not clash, because they are on different levels.
    SampleDatabase::property(employees.get(), "MS_Description", "Work address only.", "Email", "Column");

    auto staffing = table(db, "HR", "EmployeeDepartments");
    staffing.column("EmployeeId", "int").notNull();
    staffing.column("DepartmentId", "smallint").notNull();
    // Converting to date drops the time of day, so the default suits the column's type.
    staffing.column("Since", "date").notNull().defaultsTo("DF_EmployeeDepartments_Since", "(CONVERT([date],getdate(),0))");
    staffing.primaryKey("PK_EmployeeDepartments", names({"EmployeeId", "DepartmentId"}));
    // Deleting an employee also deletes that employee's rows here. The key to Departments below is
    // made with the default actions instead.
    staffing.foreignKey("FK_EmployeeDepartments_Employees", names({"EmployeeId"}), "HR", "Employees",
                        names({"EmployeeId"}), "PK_Employees", raCascade);
    staffing.foreignKey("FK_EmployeeDepartments_Departments", names({"DepartmentId"}), "HR", "Departments",
                        names({"DepartmentId"}), "PK_Departments");
}

// Builds the product side. Inventory needs Warehouses and Products, and Movements needs Inventory,
// so the tables cannot be moved about freely.
void stock(SampleDatabase &db)
{
    auto categories = table(db, "Stock", "Categories");
    categories.column("CategoryId", "int").identity();
    categories.column("Name", "nvarchar(50)").notNull();
    categories.column("ParentId", "int");
    categories.primaryKey("PK_Categories", names({"CategoryId"}));
    // A tree of categories in one table: a top category has a null ParentId, which a foreign key
    // does not check.
    categories.foreignKey("FK_Categories_Parent", names({"ParentId"}), "Stock", "Categories", names({"CategoryId"}),
                          "PK_Categories");

    auto products = table(db, "Stock", "Products");
    products.column("ProductId", "int").identity();
    products.column("Sku", "dbo.Code");
    // The collation differs from the database's own: CS tells "Bolt" from "bolt", which the
    // default CI collation treats as equal. Version 2 makes this column longer.
    products.column("Name", "nvarchar(100)").notNull().collate("Latin1_General_CS_AS");
    products.column("CategoryId", "int").notNull();
    products.column("ListPrice", "dbo.Price").defaultsTo("DF_Products_ListPrice", "((0))");
    products.column("Weight", "decimal(9, 3)");
    // newsequentialid() is accepted by SQL Server only in a default constraint of a
    // uniqueidentifier column, so the value cannot come from an ordinary query.
    products.column("RowGuid", "uniqueidentifier").notNull().rowGuid().defaultsTo("DF_Products_RowGuid",
                                                                                 "(newsequentialid())");
    products.column("Discontinued", "bit").notNull().defaultsTo("DF_Products_Discontinued", "((0))");
    products.column("Description", "nvarchar(max)");
    products.column("Picture", "varbinary(max)");
    products.primaryKey("PK_Products", names({"ProductId"}));
    products.unique("UQ_Products_Sku", names({"Sku"}));
    // A null Weight passes, as a check refuses a row only when its condition is false. Zero passes
    // too.
    products.check("CK_Products_Weight", "([Weight]>=(0))");
    // Rows are ordered by category and then by name from the end of the alphabet. ListPrice is
    // carried along without being part of the key, and discontinued products are left out by the
    // filter.
    products.index("IX_Products_Category", names({"CategoryId", "Name DESC"}), names({"ListPrice"}),
                   "([Discontinued]=(0))");
    products.foreignKey("FK_Products_Categories", names({"CategoryId"}), "Stock", "Categories", names({"CategoryId"}),
                        "PK_Categories");
    SampleDatabase::permission(products.get(), "SalesRole", "SELECT");
    // The grant covers the one column ListPrice. The 205 is the default, written out because the
    // column comes after it in the argument list.
    SampleDatabase::permission(products.get(), "Clerks", "UPDATE", 205, "ListPrice");

    auto warehouses = table(db, "Stock", "Warehouses");
    warehouses.column("WarehouseId", "tinyint").notNull();
    warehouses.column("Name", "nvarchar(50)").notNull();
    warehouses.column("Opened", "datetimeoffset(0)");
    warehouses.primaryKey("PK_Warehouses", names({"WarehouseId"}));

    auto inventory = table(db, "Stock", "Inventory");
    inventory.column("WarehouseId", "tinyint").notNull();
    inventory.column("ProductId", "int").notNull();
    inventory.column("Quantity", "int").notNull().defaultsTo("DF_Inventory_Quantity", "((0))");
    inventory.column("LastCounted", "datetime2(0)");
    // The order of these two columns counts: FK_Movements_Inventory lists its own columns in the
    // same order to match them.
    inventory.primaryKey("PK_Inventory", names({"WarehouseId", "ProductId"}));
    inventory.check("CK_Inventory_Quantity", "([Quantity]>=(0))");
    inventory.foreignKey("FK_Inventory_Warehouses", names({"WarehouseId"}), "Stock", "Warehouses",
                         names({"WarehouseId"}), "PK_Warehouses");
    inventory.foreignKey("FK_Inventory_Products", names({"ProductId"}), "Stock", "Products", names({"ProductId"}),
                         "PK_Products");

    auto movements = table(db, "Stock", "Movements");
    // Comes before primaryKey, as the clustered key is to be stored on the partition scheme along
    // with the table.
    movements.partitioned("psMovementYear", "MovedOn");
    movements.column("MovementId", "bigint").identity();
    movements.column("MovedOn", "date").notNull();
    movements.column("MovedAt", "datetimeoffset(2)").notNull();
    movements.column("WarehouseId", "tinyint").notNull();
    movements.column("ProductId", "int").notNull();
    movements.column("Quantity", "int").notNull();
    // MovementId alone would number the rows, but SQL Server wants the partitioning column within
    // a unique index stored on the scheme, so MovedOn is part of the key.
    movements.primaryKey("PK_Movements", names({"MovementId", "MovedOn"}));
    // Both columns together refer to one row of Inventory, so a movement can be stored only for a
    // product that has an inventory row in that warehouse. That row in turn vouches for the
    // warehouse and the product.
    movements.foreignKey("FK_Movements_Inventory", names({"WarehouseId", "ProductId"}), "Stock", "Inventory",
                         names({"WarehouseId", "ProductId"}), "PK_Inventory");
}

// The largest group of tables. Orders needs Customers, ShippingMethods and HR.Employees, and
// OrderLines, Invoices and Shipments need Orders, so the order of the blocks follows the foreign
// keys.
void sales(SampleDatabase &db)
{
    auto customers = table(db, "Sales", "Customers");
    customers.column("CustomerId", "int").identity();
    customers.column("Name", "nvarchar(100)").notNull();
    customers.column("Email", "varchar(254)");
    customers.column("Phone", "dbo.Phone");
    customers.column("CreditLimit", "money").notNull().defaultsTo("DF_Customers_CreditLimit", "((0))");
    customers.column("CreatedAt", "datetime").notNull().defaultsTo("DF_Customers_CreatedAt", "(getdate())");
    // The server fills a timestamp column on each insert and update, so it gets no default, and a
    // table may have just one.
    customers.column("RowVersion", "timestamp").notNull();
    customers.primaryKey("PK_Customers", names({"CustomerId"}));
    customers.index("IX_Customers_Name", names({"Name"}));
    SampleDatabase::permission(customers.get(), "SalesRole", "SELECT");
    // Auditors may read this one column, while SalesRole reads the whole table through the grant
    // above.
    SampleDatabase::permission(customers.get(), "Auditors", "SELECT", 205, "CreditLimit");

    auto addresses = table(db, "Sales", "CustomerAddresses");
    addresses.column("AddressId", "int").identity();
    addresses.column("CustomerId", "int").notNull();
    addresses.column("Street", "nvarchar(200)").notNull();
    addresses.column("City", "nvarchar(100)").notNull();
    // A binary collation compares by code point, so letter case matters and language rules do not,
    // unlike in the columns beside it.
    addresses.column("PostalCode", "varchar(16)").collate("Latin1_General_BIN2");
    addresses.column("Country", "char(2)").notNull().defaultsTo("DF_CustomerAddresses_Country", "('GB')");
    addresses.primaryKey("PK_CustomerAddresses", names({"AddressId"}));
    addresses.foreignKey("FK_CustomerAddresses_Customers", names({"CustomerId"}), "Sales", "Customers",
                         names({"CustomerId"}), "PK_Customers", raCascade);

    auto shipping = table(db, "Sales", "ShippingMethods");
    shipping.column("ShippingMethodId", "tinyint").notNull();
    shipping.column("Name", "nvarchar(50)").notNull();
    shipping.column("Charge", "smallmoney").notNull();
    shipping.primaryKey("PK_ShippingMethods", names({"ShippingMethodId"}));

    auto orders = table(db, "Sales", "Orders");
    orders.column("OrderId", "int").identity();
    orders.column("CustomerId", "int").notNull();
    orders.column("EmployeeId", "int");
    orders.column("OrderDate", "datetime2(3)").notNull().defaultsTo("DF_Orders_OrderDate", "(sysdatetime())");
    orders.column("Status", "tinyint").notNull().defaultsTo("DF_Orders_Status", "((0))");
    orders.column("ShippingMethodId", "tinyint");
    // Typed by the collection that the types function made, so that one has to run first. CONTENT
    // allows several top elements, where DOCUMENT would allow one.
    orders.column("Notes", "xml(CONTENT Sales.OrderNotesSchema)");
    orders.column("Reference", "uniqueidentifier").notNull().defaultsTo("DF_Orders_Reference", "(newid())");
    orders.primaryKey("PK_Orders", names({"OrderId"}));
    // The range has to agree with the meanings listed in the property below. 4 is also the value
    // that ArchiveOrders selects by.
    orders.check("CK_Orders_Status", "([Status]>=(0) AND [Status]<=(4))");
    orders.index("IX_Orders_Customer", names({"CustomerId"}), names({"OrderDate", "Status"}));
    // SQL Server builds an XML index on the table's clustered primary key, so this follows
    // primaryKey. The PATH index on the next line names this one as its primary and cannot come
    // before it.
    orders.xmlIndex("PXML_Orders_Notes", "Notes");
    orders.xmlIndex("IXML_Orders_Notes_Path", "Notes", "PXML_Orders_Notes", "PATH");
    orders.foreignKey("FK_Orders_Customers", names({"CustomerId"}), "Sales", "Customers", names({"CustomerId"}),
                      "PK_Customers");
    orders.foreignKey("FK_Orders_Employees", names({"EmployeeId"}), "HR", "Employees", names({"EmployeeId"}),
                      "PK_Employees", raNone, raNone);
    // Deleting a shipping method sets the column to null in the orders that used it, which is
    // possible because ShippingMethodId allows null.
    orders.foreignKey("FK_Orders_ShippingMethods", names({"ShippingMethodId"}), "Sales", "ShippingMethods",
                      names({"ShippingMethodId"}), "PK_ShippingMethods", raSetNull);
    SampleDatabase::property(orders.get(), "MS_Description", "One customer's order.");
    // The part is the check constraint and not the Status column, so the property follows the
    // constraint's name; renaming the constraint means changing it here too.
    SampleDatabase::property(orders.get(), "MS_Description", "0 new, 1 picked, 2 shipped, 3 invoiced, 4 closed.",
                             "CK_Orders_Status", "Constraint");
    SampleDatabase::permission(orders.get(), "SalesRole", "INSERT");
    // A deny beats a grant. Clerks belongs to SalesRole, so even if that role were given DELETE on
    // this table, its members from Clerks would still be refused.
    SampleDatabase::permission(orders.get(), "Clerks", "DELETE", 206);

    auto lines = table(db, "Sales", "OrderLines");
    lines.column("OrderId", "int").notNull();
    lines.column("LineNo", "smallint").notNull();
    lines.column("ProductId", "int").notNull();
    lines.column("Quantity", "int").notNull();
    lines.column("UnitPrice", "dbo.Price");
    lines.column("Discount", "dbo.Percentage");
    // A missing discount counts as 0. With a quantity of 4, a price of 2.50 and a discount of 10,
    // the total is 10 * (1 - 0.10) = 9.00; with a null discount it is 10.00. Persisted, so the
    // result is stored with the row.
    lines.column("LineTotal", "decimal(38, 6)").computed("(([Quantity]*[UnitPrice])*((1)-isnull([Discount],(0))/(100)))",
                                                         true);
    lines.primaryKey("PK_OrderLines", names({"OrderId", "LineNo"}));
    // Lines follow their order in both ways: they are deleted with it, and a changed OrderId is
    // carried over. The key to Products has no such actions given.
    lines.foreignKey("FK_OrderLines_Orders", names({"OrderId"}), "Sales", "Orders", names({"OrderId"}), "PK_Orders",
                     raCascade, raCascade);
    lines.foreignKey("FK_OrderLines_Products", names({"ProductId"}), "Stock", "Products", names({"ProductId"}),
                     "PK_Products");

    auto invoices = table(db, "Sales", "Invoices");
    // The first invoice gets number 1000, the next 1001.
    invoices.column("InvoiceId", "int").identity(QStringLiteral("(1000, 1)"));
    invoices.column("OrderId", "int").notNull();
    invoices.column("IssuedOn", "date").notNull();
    invoices.column("DueOn", "date").notNull();
    invoices.column("Amount", "money").notNull();
    invoices.primaryKey("PK_Invoices", names({"InvoiceId"}));
    // An order can have one invoice at most, since a second row with the same OrderId is refused.
    invoices.unique("UQ_Invoices_Order", names({"OrderId"}));
    // Equal dates pass, so an invoice may be due on the day it is issued.
    invoices.check("CK_Invoices_Due", "([DueOn]>=[IssuedOn])");
    invoices.foreignKey("FK_Invoices_Orders", names({"OrderId"}), "Sales", "Orders", names({"OrderId"}), "PK_Orders");

    auto payments = table(db, "Sales", "Payments");
    payments.column("PaymentId", "int").identity();
    payments.column("InvoiceId", "int").notNull();
    payments.column("PaidAt", "datetimeoffset(7)").notNull();
    payments.column("Amount", "money").notNull();
    payments.column("Method", "varchar(20)").notNull();
    payments.primaryKey("PK_Payments", names({"PaymentId"}));
    payments.foreignKey("FK_Payments_Invoices", names({"InvoiceId"}), "Sales", "Invoices", names({"InvoiceId"}),
                        "PK_Invoices");

    auto priceLists = table(db, "Sales", "PriceLists");
    priceLists.column("PriceListId", "int").identity();
    priceLists.column("Name", "nvarchar(50)").notNull();
    priceLists.column("ValidFrom", "date").notNull();
    priceLists.column("ValidTo", "date");
    priceLists.primaryKey("PK_PriceLists", names({"PriceListId"}));

    auto promotions = table(db, "Sales", "Promotions");
    promotions.column("PromotionId", "int").identity();
    promotions.column("PriceListId", "int").notNull();
    promotions.column("ProductId", "int").notNull();
    promotions.column("Discount", "dbo.Percentage").notNull();
    promotions.column("Terms", "ntext");
    promotions.primaryKey("PK_Promotions", names({"PromotionId"}));
    promotions.foreignKey("FK_Promotions_PriceLists", names({"PriceListId"}), "Sales", "PriceLists",
                          names({"PriceListId"}), "PK_PriceLists");
    promotions.foreignKey("FK_Promotions_Products", names({"ProductId"}), "Stock", "Products", names({"ProductId"}),
                          "PK_Products");

    auto shipments = table(db, "Sales", "Shipments");
    shipments.column("ShipmentId", "int").identity();
    shipments.column("OrderId", "int").notNull();
    shipments.column("WarehouseId", "tinyint").notNull();
    shipments.column("ShippedAt", "datetime2(0)");
    shipments.column("TrackingCode", "varchar(40)");
    shipments.primaryKey("PK_Shipments", names({"ShipmentId"}));
    // Unique among shipments that have a tracking code. SQL Server treats nulls as equal in a
    // unique index, so without the filter a second shipment without a code would be refused.
    shipments.index("IX_Shipments_Tracking", names({"TrackingCode"}), {}, "([TrackingCode] IS NOT NULL)", true);
    shipments.foreignKey("FK_Shipments_Orders", names({"OrderId"}), "Sales", "Orders", names({"OrderId"}),
                         "PK_Orders");
    shipments.foreignKey("FK_Shipments_Warehouses", names({"WarehouseId"}), "Stock", "Warehouses",
                         names({"WarehouseId"}), "PK_Warehouses");
}

// Needs the employees and the products made before it. The block at the end puts a table of the
// dbo schema here as well.
void purchasing(SampleDatabase &db)
{
    auto suppliers = table(db, "Purchasing", "Suppliers");
    suppliers.column("SupplierId", "int").identity();
    suppliers.column("Name", "nvarchar(100)").notNull();
    suppliers.column("Phone", "dbo.Phone");
    suppliers.column("Rating", "tinyint");
    suppliers.primaryKey("PK_Suppliers", names({"SupplierId"}));
    // Ratings run from 1 to 5, both included, and a supplier not yet rated has null, which the
    // check lets through.
    suppliers.check("CK_Suppliers_Rating", "([Rating]>=(1) AND [Rating]<=(5))");

    auto supplied = table(db, "Purchasing", "SupplierProducts");
    supplied.column("SupplierId", "int").notNull();
    supplied.column("ProductId", "int").notNull();
    supplied.column("Cost", "dbo.Price");
    supplied.column("LeadDays", "smallint").notNull().defaultsTo("DF_SupplierProducts_LeadDays", "((7))");
    supplied.primaryKey("PK_SupplierProducts", names({"SupplierId", "ProductId"}));
    supplied.foreignKey("FK_SupplierProducts_Suppliers", names({"SupplierId"}), "Purchasing", "Suppliers",
                        names({"SupplierId"}), "PK_Suppliers");
    supplied.foreignKey("FK_SupplierProducts_Products", names({"ProductId"}), "Stock", "Products",
                        names({"ProductId"}), "PK_Products");

    auto orders = table(db, "Purchasing", "PurchaseOrders");
    orders.column("PurchaseOrderId", "int").identity();
    orders.column("SupplierId", "int").notNull();
    orders.column("OrderedOn", "date").notNull();
    orders.column("ReceivedOn", "date");
    orders.column("OrderedBy", "int");
    orders.primaryKey("PK_PurchaseOrders", names({"PurchaseOrderId"}));
    orders.foreignKey("FK_PurchaseOrders_Suppliers", names({"SupplierId"}), "Purchasing", "Suppliers",
                      names({"SupplierId"}), "PK_Suppliers");
    // The column names differ on the two sides. The lists are matched by position, so OrderedBy is
    // checked against EmployeeId.
    orders.foreignKey("FK_PurchaseOrders_Employees", names({"OrderedBy"}), "HR", "Employees", names({"EmployeeId"}),
                      "PK_Employees");

    auto lines = table(db, "Purchasing", "PurchaseOrderLines");
    lines.column("PurchaseOrderId", "int").notNull();
    lines.column("ProductId", "int").notNull();
    lines.column("Quantity", "int").notNull();
    lines.column("Cost", "dbo.Price");
    lines.primaryKey("PK_PurchaseOrderLines", names({"PurchaseOrderId", "ProductId"}));
    // Removing a purchase order removes its lines.
    lines.foreignKey("FK_PurchaseOrderLines_Orders", names({"PurchaseOrderId"}), "Purchasing", "PurchaseOrders",
                     names({"PurchaseOrderId"}), "PK_PurchaseOrders", raCascade);
    lines.foreignKey("FK_PurchaseOrderLines_Products", names({"ProductId"}), "Stock", "Products",
                     names({"ProductId"}), "PK_Products");

    auto documents = table(db, "dbo", "Documents");
    documents.column("DocumentId", "int").identity();
    documents.column("Title", "nvarchar(200)").notNull();
    documents.column("Body", "nvarchar(max)");
    documents.primaryKey("PK_Documents", names({"DocumentId"}));
    // The full-text index needs a unique index over a single column that refuses null, which
    // PK_Documents is. The catalog must already exist; the types function makes it.
    documents.fullText("WholesaleCatalog", "PK_Documents", names({"Title", "Body"}));
}

// Adds the views, procedures, functions and triggers. Names inside the texts are not checked by
// these calls, so a text may mention an object made later, such as Sales.OrderQueue. Which objects
// a module uses is told through dependsOn, and several are given no references.
void code(SampleDatabase &db)
{
    using Ref = SampleDatabase::Ref;
    const QString sales = QStringLiteral("Sales");

    // An indexed view with an INSTEAD OF trigger.
    ISQLView *summary = db.view(sales, QStringLiteral("CustomerOrderCounts"), sql(
        "CREATE VIEW [Sales].[CustomerOrderCounts]\n"
        "WITH SCHEMABINDING\n"
        "AS\n"
        "SELECT o.CustomerId, COUNT_BIG(*) AS OrderCount\n"
        "FROM Sales.Orders AS o\n"
        "GROUP BY o.CustomerId"));
    // The server accepts this index because the view is schema bound, names its table with the
    // owner and counts with COUNT_BIG(*). GROUP BY leaves one row for each CustomerId, so the
    // column is unique.
    SampleDatabase::viewIndex(summary, QStringLiteral("IX_CustomerOrderCounts"), {QStringLiteral("CustomerId")});
    db.dependsOn(summary, {Ref{otTable, sales, QStringLiteral("Orders")}});
    // The parent here is a view, hence otView. INSTEAD OF is the one kind of DML trigger a view
    // can have. This one raises an error and carries out no delete.
    db.trigger(otView, sales, QStringLiteral("CustomerOrderCounts"), QStringLiteral("trCustomerOrderCounts_Delete"),
               sql("CREATE TRIGGER [Sales].[trCustomerOrderCounts_Delete] ON [Sales].[CustomerOrderCounts]\n"
                   "INSTEAD OF DELETE\n"
                   "AS\n"
                   "BEGIN\n"
                   "    SET NOCOUNT ON;\n"
                   "    RAISERROR (N'Order counts are read only.', 16, 1);\n"
                   "END"));

    // For the name tools: a view over "*", code that names its tables
    // without owner, and a procedure renamed since it was written.
    ISQLView *all = db.view(QStringLiteral("dbo"), QStringLiteral("AllCustomers"),
                            sql("CREATE VIEW dbo.AllCustomers\nAS\nSELECT * FROM Sales.Customers"));
    db.dependsOn(all, {Ref{otTable, sales, QStringLiteral("Customers")}});
    ISQLView *active = db.view(QStringLiteral("Stock"), QStringLiteral("ActiveProducts"),
                               sql("CREATE VIEW ActiveProducts\n"
                                   "AS\n"
                                   "SELECT ProductId, Sku, Name, ListPrice\n"
                                   "FROM Products\n"
                                   "WHERE Discontinued = 0"));
    // The text says just Products, so the reference supplies the owner Stock.
    db.dependsOn(active, {Ref{otTable, QStringLiteral("Stock"), QStringLiteral("Products")}});
    // The text creates ListProductsOld while the object is ListProducts, so setModuleText does not
    // find the name behind CREATE. The two have to stay different, or the renamed case is gone
    // from the sample.
    db.procedure(QStringLiteral("Stock"), QStringLiteral("ListProducts"),
                 sql("CREATE PROCEDURE Stock.ListProductsOld\n"
                     "    @CategoryId int\n"
                     "AS\n"
                     "SELECT ProductId, Name FROM Stock.Products WHERE CategoryId = @CategoryId"));

    // Version 2 gives this view two more columns and drops the next one.
    db.view(QStringLiteral("Purchasing"), QStringLiteral("SupplierList"),
            sql("CREATE VIEW Purchasing.SupplierList\n"
                "AS\n"
                "SELECT SupplierId, Name FROM Purchasing.Suppliers"));
    db.view(QStringLiteral("Purchasing"), QStringLiteral("OpenPurchaseOrders"),
            sql("CREATE VIEW Purchasing.OpenPurchaseOrders\n"
                "AS\n"
                "SELECT PurchaseOrderId, SupplierId, OrderedOn\n"
                "FROM Purchasing.PurchaseOrders\n"
                "WHERE ReceivedOn IS NULL"));

    ISQLStoredProcedure *orders = db.procedure(sales, QStringLiteral("GetCustomerOrders"),
        sql("CREATE PROCEDURE Sales.GetCustomerOrders\n"
            "    @CustomerId int\n"
            "AS\n"
            "BEGIN\n"
            "    SET NOCOUNT ON;\n"
            "    SELECT OrderId, OrderDate, Status FROM Orders WHERE CustomerId = @CustomerId;\n"
            "END"));
    db.dependsOn(orders, {Ref{otTable, sales, QStringLiteral("Orders")}});
    SampleDatabase::permission(orders, QStringLiteral("WebShop"), QStringLiteral("EXECUTE"));
    SampleDatabase::property(orders, QStringLiteral("MS_Description"), QStringLiteral("The orders of one customer."));
    // The property is put on a parameter, which is named with its "@" as in the procedure's text.
    SampleDatabase::property(orders, QStringLiteral("MS_Description"), QStringLiteral("The customer asked for."),
                             QStringLiteral("@CustomerId"), QStringLiteral("Parameter"));
    // Takes the table type made in the types function; SQL Server demands READONLY on such a
    // parameter. The new key is read with SCOPE_IDENTITY because the audit trigger on Orders
    // inserts into another table with an identity column, and @@IDENTITY would give that table's
    // value.
    db.procedure(sales, QStringLiteral("PlaceOrder"),
                 sql("CREATE PROCEDURE Sales.PlaceOrder\n"
                     "    @CustomerId int,\n"
                     "    @Lines Sales.OrderLineList READONLY\n"
                     "AS\n"
                     "BEGIN\n"
                     "    SET NOCOUNT ON;\n"
                     "    DECLARE @OrderId int;\n"
                     "    INSERT INTO Sales.Orders (CustomerId) VALUES (@CustomerId);\n"
                     "    SET @OrderId = SCOPE_IDENTITY();\n"
                     "    INSERT INTO Sales.OrderLines (OrderId, LineNo, ProductId, Quantity, UnitPrice)\n"
                     "    SELECT @OrderId, ROW_NUMBER() OVER (ORDER BY ProductId), ProductId, Quantity, UnitPrice\n"
                     "    FROM @Lines;\n"
                     "    SELECT @OrderId AS OrderId;\n"
                     "END"));
    // Deletes closed orders dated before the given day, and their lines go with them through the
    // cascading foreign key. Version 2 drops this procedure.
    db.procedure(sales, QStringLiteral("ArchiveOrders"),
                 sql("CREATE PROCEDURE Sales.ArchiveOrders\n"
                     "    @Before date\n"
                     "AS\n"
                     "DELETE FROM Sales.Orders WHERE Status = 4 AND OrderDate < @Before"));
    // The queue made in the others function names this procedure for activation, so the two names
    // have to agree. When the queue is empty, RECEIVE leaves the handle null, which the test
    // before END CONVERSATION catches.
    db.procedure(sales, QStringLiteral("ProcessOrderQueue"),
                 sql("CREATE PROCEDURE Sales.ProcessOrderQueue\n"
                     "AS\n"
                     "BEGIN\n"
                     "    DECLARE @handle uniqueidentifier, @body varbinary(max);\n"
                     "    RECEIVE TOP (1) @handle = conversation_handle, @body = message_body\n"
                     "    FROM Sales.OrderQueue;\n"
                     "    IF @handle IS NOT NULL\n"
                     "        END CONVERSATION @handle;\n"
                     "END"));

    // SUM over no rows is null, so an order without lines gives null here. Version 2 changes that
    // to 0.
    db.function(sales, QStringLiteral("OrderTotal"), ftScalar,
                sql("CREATE FUNCTION Sales.OrderTotal (@OrderId int)\n"
                    "RETURNS money\n"
                    "AS\n"
                    "BEGIN\n"
                    "    RETURN (SELECT SUM(LineTotal) FROM Sales.OrderLines WHERE OrderId = @OrderId);\n"
                    "END"));
    // The function type is passed apart from the text and has to fit it: ftInline for a single
    // RETURN SELECT, ftTable for the filled table variable below, ftScalar for a single value.
    db.function(QStringLiteral("Stock"), QStringLiteral("ProductsInCategory"), ftInline,
                sql("CREATE FUNCTION Stock.ProductsInCategory (@CategoryId int)\n"
                    "RETURNS TABLE\n"
                    "AS\n"
                    "RETURN SELECT ProductId, Name, ListPrice FROM Stock.Products WHERE CategoryId = @CategoryId"));
    db.function(QStringLiteral("HR"), QStringLiteral("DirectReports"), ftTable,
                sql("CREATE FUNCTION HR.DirectReports (@ManagerId int)\n"
                    "RETURNS @Reports TABLE (EmployeeId int PRIMARY KEY, FullName nvarchar(101))\n"
                    "AS\n"
                    "BEGIN\n"
                    "    INSERT INTO @Reports\n"
                    "    SELECT EmployeeId, FullName FROM HR.Employees WHERE ManagerId = @ManagerId;\n"
                    "    RETURN;\n"
                    "END"));

    // The inner SELECT gathers all affected orders into one XML value, so a statement that updates
    // three orders adds one audit row with three order elements.
    db.trigger(otTable, sales, QStringLiteral("Orders"), QStringLiteral("trOrders_Audit"),
               sql("CREATE TRIGGER Sales.trOrders_Audit ON Sales.Orders\n"
                   "AFTER INSERT, UPDATE\n"
                   "AS\n"
                   "INSERT INTO Admin.AuditLog (EventData)\n"
                   "SELECT (SELECT OrderId, Status FROM inserted FOR XML PATH('order'), TYPE)"));
    db.trigger(otTable, sales, QStringLiteral("Customers"), QStringLiteral("trCustomers_Stamp"),
               sql("CREATE TRIGGER Sales.trCustomers_Stamp ON Sales.Customers\n"
                   "AFTER UPDATE\n"
                   "AS\n"
                   "SET NOCOUNT ON"));
    // The false at the end makes this trigger disabled. It is the one disabled trigger of the
    // sample, so keep it if that case is to stay covered.
    db.trigger(otTable, QStringLiteral("Stock"), QStringLiteral("Inventory"), QStringLiteral("trInventory_Recount"),
               sql("CREATE TRIGGER Stock.trInventory_Recount ON Stock.Inventory\n"
                   "AFTER UPDATE\n"
                   "AS\n"
                   "UPDATE i SET LastCounted = SYSDATETIME()\n"
                   "FROM Stock.Inventory AS i JOIN inserted AS n\n"
                   "ON n.WarehouseId = i.WarehouseId AND n.ProductId = i.ProductId"),
               false);
    // Made on the database and not on a table, so it has neither an owner nor a parent.
    // EVENTDATA() returns the event as XML, which suits the EventData column.
    db.databaseTrigger(QStringLiteral("trgSchemaChanges"),
                       sql("CREATE TRIGGER trgSchemaChanges ON DATABASE\n"
                           "FOR DDL_DATABASE_LEVEL_EVENTS\n"
                           "AS\n"
                           "INSERT INTO Admin.AuditLog (EventData) VALUES (EVENTDATA())"));

    // This default and the rule after it are short, one-line texts. Version 2 drops both and adds
    // others, one of them spread over several lines.
    db.defaultObject(QStringLiteral("dbo"), QStringLiteral("ZeroDefault"), sql("CREATE DEFAULT dbo.ZeroDefault AS 0"));
    db.rule(QStringLiteral("dbo"), QStringLiteral("PositiveRule"), sql("CREATE RULE dbo.PositiveRule AS @value >= 0"));
}

// Adds the remaining kinds. The messaging objects build on each other: message types, then the
// contract that lists them, then the queue, then the service that joins queue and contract.
void others(SampleDatabase &db)
{
    // The target is stored as text with its brackets, in the form a CREATE SYNONYM statement would
    // show it.
    db.synonym(QStringLiteral("Sales"), QStringLiteral("Items"), QStringLiteral("[Stock].[Products]"));
    db.synonym(QStringLiteral("dbo"), QStringLiteral("Staff"), QStringLiteral("[HR].[Employees]"));

    db.messageType(QStringLiteral("//Wholesale/OrderPlaced"), vtXML);
    db.messageType(QStringLiteral("//Wholesale/OrderAccepted"), vtEmpty);
    // Each message is given with the side that may send it: the initiator places an order and the
    // target accepts it. The acceptance has an empty body.
    db.contract(QStringLiteral("//Wholesale/OrderContract"),
                {{QStringLiteral("//Wholesale/OrderPlaced"), sbInitiator},
                 {QStringLiteral("//Wholesale/OrderAccepted"), sbTarget}});
    // Up to two copies of the procedure may read the queue at a time; version 2 raises this to
    // five.
    db.queue(QStringLiteral("Sales"), QStringLiteral("OrderQueue"), QStringLiteral("[Sales].[ProcessOrderQueue]"), 2);
    db.service(QStringLiteral("//Wholesale/OrderService"), QStringLiteral("Sales"), QStringLiteral("OrderQueue"),
               {QStringLiteral("//Wholesale/OrderContract")});
    // The service named here is not made in this database, as a route leads to a service
    // elsewhere.
    db.route(QStringLiteral("WarehouseRoute"), QStringLiteral("//Wholesale/WarehouseService"),
             QStringLiteral("TCP://warehouse.example.com:4022"));

    QByteArray drawing;
    // Gives 64 bytes that run from 0xD0 to 0xDF four times over; at i = 17 the byte is 0xD1. Being
    // computed, they are the same on each run.
    for (int i = 0; i < 64; ++i)
        drawing += char(0xD0 + (i % 16));
    db.diagram(QStringLiteral("Sales overview"), drawing);
    db.databaseProperty(QStringLiteral("Description"), QStringLiteral("Northgate Wholesale: orders, stock and staff."));
}

// ---- Version 2 ------------------------------------------------------------------------------

// Records each change as it is made.
class Changes
{
public:
    // Keeps references to the database and to the caller's list, so both have to live longer than
    // this object. Entries are appended to what the list already holds.
    Changes(SampleDatabase &db, QList<SampleChange> &out) : m_db(db), m_out(out) {}

    // Just writes the entry. The caller makes the object, under the same kind, owner and name.
    void added(int kind, const QString &owner, const QString &name) { note(kind, owner, name, "added"); }
    void dropped(int kind, const QString &owner, const QString &name)
    {
        // Unlike added, this does the work itself. It drops first, so when the object is missing
        // the call raises and no entry is written.
        m_db.drop(kind, owner, name);
        note(kind, owner, name, "dropped");
    }
    // The object, marked changed (and changed now).
    template <class I>
    com::ComPtr<I> change(int kind, const QString &owner, const QString &name)
    {
        // The result is null when there is no such object and also when it does not offer the
        // interface I, so a wrong template argument raises here as well.
        auto object = m_db.get<I>(kind, owner, name);
        if (!object)
            throw std::runtime_error("no object to change: " + name.toStdString());
        // This is the later time that buildVersion2 has set. Objects that are not touched keep the
        // time of version 1.
        object->SetModified(m_db.Modified);
        // The entry is written before the caller has altered anything. A call that is not followed
        // by a real alteration would list a change where just the time differs.
        note(kind, owner, name, "changed");
        return object;
    }

private:
    void note(int kind, const QString &owner, const QString &name, const char *change)
    {
        // Kinds without an owner are listed by name alone, such as "Packer", and others as
        // "Sales.Returns". Names are not bracketed, so the first new table reads "Sales.Offers
        // [Spring]".
        m_out << SampleChange{kind, owner.isEmpty() ? name : owner + u'.' + name, QString::fromLatin1(change)};
    }

    SampleDatabase &m_db;
    QList<SampleChange> &m_out;
};

// Makes two tables, drops one and changes four in different parts: a column added, a column
// widened, an index added and a property added.
void changeTables(SampleDatabase &db, Changes &changes)
{
    // Names with "]" and "'", and a property whose value has a "GO" line.
    auto offers = table(db, "Sales", "Offers [Spring]");
    offers.column("OfferId", "int").identity();
    offers.column("Customer's Note", "nvarchar(200)");
    offers.column("ValidTo", "datetime2(7)");
    offers.primaryKey("PK_Offers [Spring]", names({"OfferId"}));
    // The line breaks are written as CR LF by hand, because this value does not pass through the
    // sql function.
    SampleDatabase::property(offers.get(), "MS_Description", "Spring offers.\r\nGO\r\nOne line per offer.");
    changes.added(otTable, "Sales", "Offers [Spring]");

    auto returns = table(db, "Sales", "Returns");
    returns.column("ReturnId", "int").identity();
    returns.column("OrderId", "int").notNull();
    returns.column("Reason", "nvarchar(400)");
    returns.column("ReceivedAt", "datetimeoffset(3)");
    returns.primaryKey("PK_Returns", names({"ReturnId"}));
    returns.foreignKey("FK_Returns_Orders", names({"OrderId"}), "Sales", "Orders", names({"OrderId"}), "PK_Orders");
    changes.added(otTable, "Sales", "Returns");

    changes.dropped(otTable, "Admin", "Settings");

    const auto customers = changes.change<ISQLTable>(otTable, "Sales", "Customers");
    // A maker can also be put on an existing table, where it adds to the parts already there. The
    // column allows null, so SQL Server leaves it null in existing rows despite the default,
    // unless told otherwise.
    TableMaker(db, customers.get()).column("LoyaltyTier", "tinyint").defaultsTo("DF_Customers_LoyaltyTier", "((0))");

    const auto products = changes.change<ISQLTable>(otTable, "Stock", "Products");
    for (int i = 0, n = products->Columns()->Count(); i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        products->Columns()->GetItem(i, item);
        const auto column = com::queryAs<IColumn>(item.get());
        // Looks for the exact name, letter case included. If the column were renamed in version 1
        // and not here, the table would be listed as changed with its columns left as they were.
        // The size is kept as text and goes from 100 to 150.
        if (column->ColName() == QLatin1String("Name"))
            column->SetSize(QStringLiteral("150"));
    }

    const auto orders = changes.change<ISQLTable>(otTable, "Sales", "Orders");
    // The newest orders come first in the index, and CustomerId is carried along without being
    // part of the key.
    TableMaker(db, orders.get()).index("IX_Orders_Date", names({"OrderDate DESC"}), names({"CustomerId"}));

    const auto employees = changes.change<ISQLTable>(otTable, "HR", "Employees");
    // A second property on the table itself, beside the description it has from version 1.
    SampleDatabase::property(employees.get(), "Owner", "People team");
}

// For each kind of module, and for stand-alone defaults and rules, something is added and
// something dropped; the modules also have one text changed. Each step is followed or wrapped by
// its report.
void changeCode(SampleDatabase &db, Changes &changes)
{
    db.view(QStringLiteral("Sales"), QStringLiteral("RecentOrders"),
            sql("CREATE VIEW Sales.RecentOrders\n"
                "AS\n"
                "SELECT OrderId, CustomerId, OrderDate FROM Sales.Orders\n"
                "WHERE OrderDate >= DATEADD(day, -30, SYSDATETIME())"));
    changes.added(otView, "Sales", "RecentOrders");
    changes.dropped(otView, "Purchasing", "OpenPurchaseOrders");
    // The pointer from change is used within this one statement, while the temporary that holds
    // the object is still alive. The new text replaces the old one whole; references set in
    // version 1 are not touched by this call.
    SampleDatabase::setModuleText(changes.change<ISQLView>(otView, "Purchasing", "SupplierList").get(),
                                  sql("CREATE VIEW Purchasing.SupplierList\n"
                                      "AS\n"
                                      "SELECT SupplierId, Name, Phone, Rating FROM Purchasing.Suppliers"));

    // The apostrophe needs no doubling inside brackets, while it would inside a string literal.
    db.procedure(QStringLiteral("Sales"), QStringLiteral("Customer's Orders"),
                 sql("CREATE PROCEDURE [Sales].[Customer's Orders]\n"
                     "    @Name nvarchar(100)\n"
                     "AS\n"
                     "SELECT o.OrderId, o.OrderDate\n"
                     "FROM Sales.Orders AS o JOIN Sales.Customers AS c ON c.CustomerId = o.CustomerId\n"
                     "WHERE c.Name = @Name"));
    changes.added(otSP, "Sales", "Customer's Orders");
    // A string literal that holds a line "GO": one batch all the same.
    db.procedure(QStringLiteral("Admin"), QStringLiteral("PrintBatchNote"),
                 sql("CREATE PROCEDURE Admin.PrintBatchNote\n"
                     "AS\n"
                     "BEGIN\n"
                     "    PRINT 'Scripts separate their batches with a line\n"
                     "GO\n"
                     "that stands alone.';\n"
                     "END"));
    changes.added(otSP, "Admin", "PrintBatchNote");
    // Inside brackets a closing bracket is doubled and an opening one is not. So "Offers [Spring]
    // List" is written [Offers [Spring]] List], and the table name in the query ends in three: two
    // for the bracket in the name and one that closes it.
    db.procedure(QStringLiteral("Sales"), QStringLiteral("Offers [Spring] List"),
                 sql("CREATE PROCEDURE [Sales].[Offers [Spring]] List]\n"
                     "AS\n"
                     "SELECT OfferId, [Customer's Note] FROM [Sales].[Offers [Spring]]]"));
    changes.added(otSP, "Sales", "Offers [Spring] List");
    changes.dropped(otSP, "Sales", "ArchiveOrders");
    // The new parameter has a default, so calls that pass just the customer keep working. With
    // @Since null the date test is skipped and all the customer's orders come back, as in version
    // 1.
    SampleDatabase::setModuleText(changes.change<ISQLStoredProcedure>(otSP, "Sales", "GetCustomerOrders").get(),
                                  sql("CREATE PROCEDURE Sales.GetCustomerOrders\n"
                                      "    @CustomerId int,\n"
                                      "    @Since date = NULL\n"
                                      "AS\n"
                                      "BEGIN\n"
                                      "    SET NOCOUNT ON;\n"
                                      "    SELECT OrderId, OrderDate, Status FROM Orders\n"
                                      "    WHERE CustomerId = @CustomerId AND (@Since IS NULL OR OrderDate >= @Since);\n"
                                      "END"));

    // UPDATE(ReceivedOn) is true when the statement sets the column, even to the value it already
    // had, so such an update is logged too.
    db.trigger(otTable, QStringLiteral("Purchasing"), QStringLiteral("PurchaseOrders"),
               QStringLiteral("trPurchaseOrders_Received"),
               sql("CREATE TRIGGER Purchasing.trPurchaseOrders_Received ON Purchasing.PurchaseOrders\n"
                   "AFTER UPDATE\n"
                   "AS\n"
                   "IF UPDATE(ReceivedOn)\n"
                   "    INSERT INTO Admin.AuditLog (EventData) VALUES (N'<received/>')"));
    // A table's trigger is listed under its own name with the table's owner; the table itself is
    // not marked changed.
    changes.added(otTrigger, "Purchasing", "trPurchaseOrders_Received");
    changes.dropped(otTrigger, "Sales", "trCustomers_Stamp");
    // A statement now adds two audit rows, one for inserted and one for deleted; for a plain
    // delete the first holds null. UNION ALL is needed because xml values cannot be compared,
    // which a plain UNION would have to do to remove duplicates.
    SampleDatabase::setModuleText(changes.change<ISQLTrigger>(otTrigger, "Sales", "trOrders_Audit").get(),
                                  sql("CREATE TRIGGER Sales.trOrders_Audit ON Sales.Orders\n"
                                      "AFTER INSERT, UPDATE, DELETE\n"
                                      "AS\n"
                                      "INSERT INTO Admin.AuditLog (EventData)\n"
                                      "SELECT (SELECT OrderId, Status FROM inserted FOR XML PATH('order'), TYPE)\n"
                                      "UNION ALL\n"
                                      "SELECT (SELECT OrderId FROM deleted FOR XML PATH('removed'), TYPE)"));

    db.function(QStringLiteral("Stock"), QStringLiteral("StockValue"), ftScalar,
                sql("CREATE FUNCTION Stock.StockValue (@WarehouseId tinyint)\n"
                    "RETURNS money\n"
                    "AS\n"
                    "BEGIN\n"
                    "    RETURN (SELECT SUM(i.Quantity * p.ListPrice) FROM Stock.Inventory AS i\n"
                    "            JOIN Stock.Products AS p ON p.ProductId = i.ProductId\n"
                    "            WHERE i.WarehouseId = @WarehouseId);\n"
                    "END"));
    changes.added(otFunction, "Stock", "StockValue");
    changes.dropped(otFunction, "HR", "DirectReports");
    // For an order without lines, version 1 returns null and this text returns 0. Orders with
    // lines give the same total in both.
    SampleDatabase::setModuleText(changes.change<ISQLUserFunction>(otFunction, "Sales", "OrderTotal").get(),
                                  sql("CREATE FUNCTION Sales.OrderTotal (@OrderId int)\n"
                                      "RETURNS money\n"
                                      "AS\n"
                                      "BEGIN\n"
                                      "    RETURN ISNULL((SELECT SUM(LineTotal) FROM Sales.OrderLines\n"
                                      "                   WHERE OrderId = @OrderId), 0);\n"
                                      "END"));

    // The trigger runs within the transaction of the DROP TABLE, so ROLLBACK undoes the drop.
    db.databaseTrigger(QStringLiteral("trgNoTableDrops"), sql("CREATE TRIGGER trgNoTableDrops ON DATABASE\n"
                                                              "FOR DROP_TABLE\n"
                                                              "AS\n"
                                                              "ROLLBACK"));
    changes.added(otDDLTrigger, QString(), "trgNoTableDrops");
    // Database triggers have no owner, so both the lookup and the entry use an empty one.
    SampleDatabase::setModuleText(changes.change<ISQLTrigger>(otDDLTrigger, QString(), "trgSchemaChanges").get(),
                                  sql("CREATE TRIGGER trgSchemaChanges ON DATABASE\n"
                                      "FOR DDL_DATABASE_LEVEL_EVENTS\n"
                                      "AS\n"
                                      "SET NOCOUNT ON;\n"
                                      "INSERT INTO Admin.AuditLog (EventData) VALUES (EVENTDATA())"));

    db.defaultObject(QStringLiteral("dbo"), QStringLiteral("EmptyText"), sql("CREATE DEFAULT dbo.EmptyText AS N''"));
    changes.added(otDefault, "dbo", "EmptyText");
    changes.dropped(otDefault, "dbo", "ZeroDefault");
    // A rule over several lines, one of them "GO" inside a string.
    db.rule(QStringLiteral("dbo"), QStringLiteral("NoSeparatorRule"),
            sql("CREATE RULE dbo.NoSeparatorRule\n"
                "AS\n"
                "@value NOT LIKE N'%\n"
                "GO\n"
                "%'"));
    // Reported under the plain name. The literal in its text holds CR LF around "GO" after the sql
    // function has run, as the server would keep it.
    changes.added(otRule, "dbo", "NoSeparatorRule");
    changes.dropped(otRule, "dbo", "PositiveRule");
}

// Goes through the kinds that are neither tables nor code. Where a definition is built from
// values, the matching describe function is called after the setter, or the text would still show
// the old value.
void changeOthers(SampleDatabase &db, Changes &changes)
{
    db.aliasType(QStringLiteral("dbo"), QStringLiteral("Email"), QStringLiteral("varchar(254)"), true);
    changes.added(otUDT, "dbo", "Email");
    {
        // An alias type no column uses yet, widened.
        const auto percentage = changes.change<ISQLUDT>(otUDT, "dbo", "Percentage");
        // The change call above has written the entry and keeps the old object alive, so its
        // identifier can still be read after this drop. Dropping first also avoids two types of
        // one name in the list.
        db.drop(otUDT, QStringLiteral("dbo"), QStringLiteral("Percentage"));
        // Made anew and given the old identifier, so that it counts as the same type and not as
        // one with the next free number. Going from decimal(5, 2) to decimal(7, 4) adds two
        // decimal places and keeps three digits before the point: 999.99 becomes 999.9999 at most.
        db.aliasType(QStringLiteral("dbo"), QStringLiteral("Percentage"), QStringLiteral("decimal(7, 4)"), true)
            ->SetID(percentage->ID());
    }

    // Made before the role Warehouse, which has this user as its member.
    db.user(QStringLiteral("Packer"), QString(), utSQL, QStringLiteral("Stock"));
    changes.added(otUser, QString(), "Packer");
    changes.dropped(otUser, QString(), "TempImport");
    const auto webShop = changes.change<ISQLUser>(otUser, QString(), "WebShop");
    webShop->SetDefaultSchema(QStringLiteral("dbo"));
    // Builds the user's definition again, now with dbo in place of Sales as the default schema.
    SampleDatabase::describeUser(webShop.get());

    db.role(QStringLiteral("Warehouse"), QStringLiteral("dbo"), {QStringLiteral("Packer")});
    changes.added(otRole, QString(), "Warehouse");
    changes.dropped(otRole, QString(), "Interns");
    const auto salesRole = changes.change<ISQLRole>(otRole, QString(), "SalesRole");
    // The members are one text with a name on each line. The leading line break parts the new name
    // from those already there, so this form suits a role that has members.
    salesRole->SetUsers(salesRole->Users() + QStringLiteral("\r\nPacker"));

    db.schema(QStringLiteral("Archive"), QStringLiteral("dbo"));
    changes.added(otSchema, QString(), "Archive");
    changes.dropped(otSchema, QString(), "Staging");
    const auto admin = changes.change<ISQLDBSchema>(otSchema, QString(), "Admin");
    // The new owner is a role made in version 1. The definition names the owner, so it is built
    // again on the next line.
    admin->SetPrincipal(QStringLiteral("Auditors"));
    SampleDatabase::describeSchema(admin.get());

    db.synonym(QStringLiteral("Purchasing"), QStringLiteral("Vendors"), QStringLiteral("[Purchasing].[Suppliers]"));
    changes.added(otSynonym, "Purchasing", "Vendors");
    changes.dropped(otSynonym, "dbo", "Staff");
    const auto items = changes.change<ISQLSynonym>(otSynonym, "Sales", "Items");
    // The synonym keeps its name and leads to another table, so code that uses it would read
    // different data without any change of its own.
    items->SetReference(QStringLiteral("[Stock].[Inventory]"));
    SampleDatabase::describeSynonym(items.get());

    db.xmlSchemaCollection(QStringLiteral("Stock"), QStringLiteral("ProductSpecSchema"),
                           QStringLiteral("<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                          "targetNamespace=\"urn:wholesale:details\"><xsd:element name=\"detail\" "
                                          "type=\"xsd:string\"/></xsd:schema>"));
    changes.added(otXMLSchemaCollection, "Stock", "ProductSpecSchema");

    // Validated against a schema collection, where the version 1 message of the same kind asks
    // just for well-formed XML. The collection is the one from version 1.
    db.messageType(QStringLiteral("//Wholesale/OrderCancelled"), vtXML, QStringLiteral("Sales"),
                   QStringLiteral("OrderNotesSchema"));
    changes.added(otMessageType, QString(), "//Wholesale/OrderCancelled");
    const auto contract = changes.change<ISQLContract>(otContract, QString(), "//Wholesale/OrderContract");
    {
        // A contract's messages are normally given when it is made, so one that joins later is
        // built by hand: created, initialised, then set and added. Its message type was made just
        // above.
        const auto message = CoSQLContractMessage::Create();
        message->Initialise(nullptr);
        message->SetName(QStringLiteral("//Wholesale/OrderCancelled"));
        // Either side may send this one, while each of the two earlier messages has one sender.
        message->SetSentBy(sbAny);
        int index = 0;
        contract->Messages()->Add(message.get(), index);
        // After the message is in the list, so that the definition includes it.
        SampleDatabase::describeContract(contract.get());
    }
    const auto queue = changes.change<ISQLQueue>(otQueue, "Sales", "OrderQueue");
    queue->SetMaxReaders(5);
    SampleDatabase::describeQueue(queue.get());
    // A queue without activation: no procedure and no readers.
    db.queue(QStringLiteral("Stock"), QStringLiteral("ReturnsQueue"), QString(), 0);
    changes.added(otQueue, "Stock", "ReturnsQueue");
    // Needs the queue made just before. The contract is the one changed above, so this service
    // accepts the added message too.
    db.service(QStringLiteral("//Wholesale/ReturnsService"), QStringLiteral("Stock"), QStringLiteral("ReturnsQueue"),
               {QStringLiteral("//Wholesale/OrderContract")});
    changes.added(otService, QString(), "//Wholesale/ReturnsService");
    const auto route = changes.change<ISQLRoute>(otRoute, QString(), "WarehouseRoute");
    route->SetAddress(QStringLiteral("TCP://warehouse2.example.com:4022"));
    SampleDatabase::describeRoute(route.get());

    const auto catalog = changes.change<ISQLCatalog>(otCatalog, QString(), "WholesaleCatalog");
    // The catalog was made without accent sensitivity, so "café" and "cafe" matched in searches;
    // now they differ.
    catalog->SetAccentSensitive(com::WordTrue);

    {
        // A further year: the function and its scheme.
        const int function = changes.change<ISQLPartitionFunction>(otPartitionFunction, QString(), "pfMovementYear")->ID();
        const int scheme = changes.change<ISQLPartitionScheme>(otPartitionScheme, QString(), "psMovementYear")->ID();
        db.drop(otPartitionFunction, QString(), QStringLiteral("pfMovementYear"));
        db.drop(otPartitionScheme, QString(), QStringLiteral("psMovementYear"));
        // The function is made again before the scheme that names it. Four boundaries now give
        // five partitions, so the scheme below lists five filegroups. Both take back their old
        // identifiers, which keeps them the same objects in a comparison.
        db.partitionFunction(QStringLiteral("pfMovementYear"), QStringLiteral("date"), true,
                             {QStringLiteral("N'2024-01-01'"), QStringLiteral("N'2025-01-01'"),
                              QStringLiteral("N'2026-01-01'"), QStringLiteral("N'2027-01-01'")})
            ->SetID(function);
        db.partitionScheme(QStringLiteral("psMovementYear"), QStringLiteral("pfMovementYear"),
                           {QStringLiteral("PRIMARY"), QStringLiteral("PRIMARY"), QStringLiteral("PRIMARY"),
                            QStringLiteral("PRIMARY"), QStringLiteral("PRIMARY")})
            ->SetID(scheme);
    }

    const auto diagram = changes.change<ISQLDiagram>(otDiagram, QString(), "Sales overview");
    // A copy of the bytes is extended and set back: 64 bytes from version 1 and 16 more make 80.
    QByteArray drawing = diagram->DSRefBinary();
    drawing += QByteArray(16, char(0x7F));
    diagram->SetDSRefBinary(drawing);
    // The same bytes as hexadecimal text, here 160 upper-case digits. Binary and text form are set
    // apart from each other, so a change to one has to be made to the other.
    diagram->SetDSRefData(QString::fromLatin1(drawing.toHex().toUpper()));
}

} // namespace

// The order is that of need: types before the columns that use them, tables before the code and
// the foreign keys that name them. Expects a database that has not been filled yet.
void buildVersion1(SampleDatabase &Db)
{
    principals(Db);
    types(Db);
    adminAndStaff(Db);
    stock(Db);
    sales(Db);
    purchasing(Db);
    code(Db);
    others(Db);
}

void buildVersion2(SampleDatabase &Db, QList<SampleChange> &Out)
{
    buildVersion1(Db);
    // Set after version 1 is complete and before the first change. Earlier, all objects would get
    // the new time; later, the added ones would keep the old.
    Db.Modified = QDateTime(QDate(2025, 12, 15), QTime(10, 45), Qt::UTC);
    Changes changes(Db, Out);
    // The order of these three calls, and of the steps within them, is the order of the entries in
    // Out.
    changeTables(Db, changes);
    changeCode(Db, changes);
    changeOthers(Db, changes);
}

} // namespace tamzo::samples
