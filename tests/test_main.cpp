#include "TestMain.h"
#include "shared/SmallFiles.h"

int main (int argc, char** argv)
{
    return kelvane::testing::runAllTestsInPrivateHome (argc, argv, [] { return kelvane::files::userDataFolder(); });
}
