#pragma once
// The databases of a patient insert with person codes, beside the main test database: a
// central database of its own ("central.db", named by "adodb_code.ini") listing two site
// databases ("SiteA.db", "SiteB.db") and, as places that cannot be searched, a missing one
// and a name that is no database name; and "WENK.QOV", which switches the person codes on.

#include <QString>

#include "test_database.h"

namespace tablestest {

class PatientSites {
public:
    explicit PatientSites(testsupport::TestDatabase& main)
        : central(main.folder(), QStringLiteral("central.db")),
          siteA(main.folder(), QStringLiteral("SiteA.db")),
          siteB(main.folder(), QStringLiteral("SiteB.db")) {
        // The site databases wrote "adodb.ini" for themselves: point it back at the main file.
        main.programFolder()->writeAdodbIni(main.connectionString());
        main.programFolder()->writeAdodbIni(central.connectionString(), "adodb_code.ini");
        main.programFolder()->write("WENK.QOV", "");
        central.exec(
            "INSERT INTO ALLDB (nIDNo, cDBconnection, cDBname, iUseFlg) VALUES "
            "(1, 'SiteA', 'サイトA', 1), (2, 'Gone', '無い', 1), (3, 'SiteB', 'サイトB', 1), "
            "(4, 'SiteB; DROP TABLE RIYOUSHA', 'x', 1), (5, 'SiteA', '使わない', 0)");
    }

    testsupport::TestDatabase central;
    testsupport::TestDatabase siteA;
    testsupport::TestDatabase siteB;
};

}  // namespace tablestest
