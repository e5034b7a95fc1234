#include "standin/values/secrets.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(Secrets, EveryShapeOfAPasswordIsHiddenAndOtherTextKept) {
    const std::pair<const char*, const char*> cases[] = {
        {"cannot open database postgresq://u:hunter2@localhost/shop: unable to open",
         "cannot open database postgresq://***@localhost/shop: unable to open"},
        {"POSTGRESQL://u:hunter2@localhost/shop", "POSTGRESQL://***@localhost/shop"},
        {"postgresql:/u:hunter2@localhost/shop", "postgresql:/***@localhost/shop"},
        {"pgsql://admin@db/shop", "pgsql://***@db/shop"},
        {"got 'u:hunter2@localhost'", "got '***@localhost'"},
        {"host='localhost,dbname=shop,password=hunter2': could not translate host name \"password=hunter2\"",
         "host='localhost,dbname=shop,password=***': could not translate host name \"password=***\""},
        {"PassWord = 'hunter 2' host=x", "PassWord = *** host=x"},
        {"sslpassword=s3cret", "sslpassword=***"},
        {"postgresql://h/db?password=hunter2&sslmode=disable", "postgresql://h/db?password=***&sslmode=disable"},
        // Other spellings a person may give a password: another driver's
        // keyword, a colon for the equals sign, the user-info of a URI
        // (its colon written %3A) that libpq hands back as the user name.
        {"cannot open database host=localhost dbname=shop passwd=hunter2: unable",
         "cannot open database host=localhost dbname=shop passwd=***: unable"},
        {"Driver=x;PWD=hunter2;Server=y", "Driver=x;PWD=***;Server=y"},
        {"cannot open database password:hunter2 host=localhost", "cannot open database password:*** host=localhost"},
        {"cannot connect to user=u:hunter2 dbname=shop host=localhost", "cannot connect to user=*** dbname=shop host=localhost"},
        {"user='u:hunter 2' host=h", "user=*** host=h"},
        // Kept: an e-mail address, a record's text, words that only look alike.
        {"mail anna@example.com", "mail anna@example.com"},
        {"no password given", "no password given"},
        {"passwords=1 mypassword=2", "passwords=1 mypassword=2"},
        {"user=anna host=h", "user=anna host=h"},
        {"for user \"anna\": password authentication failed", "for user \"anna\": password authentication failed"},
        {"pwd is /tmp, passwd file", "pwd is /tmp, passwd file"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(standin::withoutSecrets(in), out) << in;
}

TEST(Secrets, AFilteredStreamHidesThemLineByLine) {
    std::ostringstream sink;
    {
        standin::FilteredStream filtered(sink);
        sink << "a: postgres://u:pw";
        sink << "@h/db\nnext line password=";
        sink << "x\n";
        sink << "last, unended password=y";
    }
    EXPECT_EQ(sink.str(), "a: postgres://***@h/db\nnext line password=***\nlast, unended password=***");
}

}  // namespace
