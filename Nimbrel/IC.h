#pragma once

// IC: the cloud documents of the program. So far only the question whether
// they can be used here; no cloud container is set up on this platform yet,
// so the answer is no.

namespace IC {

bool isICloudSupported();

} // namespace IC
