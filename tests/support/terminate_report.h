#pragma once
// Every test program ends by std::terminate with its last words on stderr: the exception that
// ended it, the thread it was on and the stack it was thrown from. A test program that aborts
// once on a CI machine and never here can then still be traced from the CI log alone.
namespace velmora::testing {

void reportTerminations();

} // namespace velmora::testing
