// parvane: the operator's station of an air flow bench.
#include "app/Startup.h"

int main(int argc, char** argv)
{
    return parvane::Main(argc, argv);
}
