#include "app/PTrevanos.h"

int main(int argc, char *argv[])
{
    return PTrevanos(argc, argv);
}
