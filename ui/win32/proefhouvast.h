// A window test's hold on a conversion run, so that it can give input while
// the run is busy however fast the machine is. Inert unless the environment
// variable MAPPING_PROEFHOUVAST names a pair of Windows objects that the test
// made: a semaphore "NAAM-stap" (one count lets the bar move on once) and an
// event "NAAM-los" (set: the run goes on freely). A user never has them.
#pragma once

#include <functional>

namespace proefhouvast {

// Called where the bar has just taken a new width: while the test holds the
// run, paints by `herteken` and leaves every input waiting in the queue, as a
// long run does.
void wacht(const std::function<void()>& herteken);

} // namespace proefhouvast
