// parvane: the operator's station of an air flow bench.
#include "app/ProgramEntry.h"

int main(int argc, char** argv)
{
    return parvane::Main(argc, argv);
}
