#include "app/app.h"

int main(int argc, char** argv) { return quillet::runApplication(argc, argv); }
