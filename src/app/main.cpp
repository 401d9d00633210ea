/*
 * Hands the command line to dl::app::Main and exits with its result.
 */
#include "app/app.hpp"

int main(int argc, char** argv) { return dl::app::Main(argc, argv); }
