// `tallo-server demo`: fills a database with a demo business to try the till on: two
// stores, an owner and two staff with different access, about 200 items with codes,
// prices, costs and stock, and a few discounted collections. Passwords and PINs come
// from the command line or are generated and printed; none is built in.
#pragma once

namespace tallo::demo {

// `argv[0]` is the subcommand's name ("demo"); the options follow. Answers the process
// exit code; prints the account, password and PINs on standard output.
int run(int argc, char** argv);

}  // namespace tallo::demo
