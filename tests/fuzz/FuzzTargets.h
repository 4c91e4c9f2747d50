#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Every fuzz target is a plain function over one input, so the same code runs under libFuzzer
// (one fuzz_<name> program each) and in the ordinary test that replays the kept inputs.
// A target returns 0; a broken property aborts through FUZZ_CHECK.
namespace fuzz {

int message_record(const uint8_t *data, size_t size);
int split_list(const uint8_t *data, size_t size);
int json_framer(const uint8_t *data, size_t size);
int ini_file(const uint8_t *data, size_t size);
int ipv4(const uint8_t *data, size_t size);
int agent_picture(const uint8_t *data, size_t size);
int jpeg_decoder(const uint8_t *data, size_t size);

struct Target
{
    std::string_view name; // also the folder of its corpus and regressions
    int (*run)(const uint8_t *data, size_t size);
};

inline constexpr std::array<Target, 7> Targets{{
    {"message_record", message_record},
    {"split_list", split_list},
    {"json_framer", json_framer},
    {"ini_file", ini_file},
    {"ipv4", ipv4},
    {"agent_picture", agent_picture},
    {"jpeg_decoder", jpeg_decoder},
}};

} // namespace fuzz
