// Precompiled for every test executable. The printers come first: every test source sees how
// its values print when a comparison fails.
#include "../../tests/support/Printers.h"

#include "ui.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
