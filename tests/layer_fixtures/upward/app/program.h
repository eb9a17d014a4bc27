// The top layer's header that the ground layer must not include.
#pragma once
