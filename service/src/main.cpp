/*
 * Runs the command-line app and exits with the status it returns.
 */
#include "app/cli.hpp"

int main(int argc, char** argv) { return kudiro::app::run_cli(argc, argv); }
