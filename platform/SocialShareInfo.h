#pragma once
// What socialShare reads: four texts and the platform to share on
// (1 the first network, 2 the second, 3 the system share sheet).
#include <cstdint>
#include <string>

struct SocialShareInfo {
    uint8_t reserved[24] = {}; // not read by the share path
    std::string A, B, C, D;
    int32_t platform = 0;
};
