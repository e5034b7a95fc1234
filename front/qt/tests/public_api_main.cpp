#include <QTest>

#include "public_api_test.h"

QTEST_MAIN(PublicApiTest)
