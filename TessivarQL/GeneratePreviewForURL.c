/* Entry points of the preview generator plug-in, loaded by the preview host. */
#include <stddef.h>

int TessivarQL_ABIVersion(void)
{
    return 1;
}
