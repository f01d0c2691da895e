// Prints how long the slide show's loading steps take: decoding a large JPEG for a small window
// (scaled decoding) against a full-size decode, point-sampling resize and colour-cube reduction.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/base/clock.hpp"
#include "platform/image/pixel_record.hpp"
#include "slideshow/image_accessor.hpp"
#include "slideshow/image_loader.hpp"

namespace {

// The counter runs in microseconds: a difference of 2500 gives 2.5.
double milliseconds(std::uint64_t start) { return double(timerCount() - start) / 1000.0; }

// Prints the mean wall time of a round. No round runs untimed first, so a slower first one counts
// too; rounds must be above 0, being the divisor.
template <typename Step>
void measure(const char* what, int rounds, Step step)
{
    std::uint64_t start = timerCount();
    for (int i = 0; i < rounds; ++i) step();
    std::printf("%-44s %8.2f ms\n", what, milliseconds(start) / rounds);
}

}  // namespace

int main()
{
    // The process id keeps runs at the same time from sharing a picture.
    const std::string path = "/tmp/nimgl-bench-" + std::to_string(getpid()) + ".jpg";
    std::string make = "/usr/bin/convert -size 3200x2400 plasma:fractal -seed 7 '" + path + "'";
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "could not make the test picture\n");
        return 1;
    }
    // A failed load is only reported: its round still counts in the mean. Releasing the picture is
    // timed too.
    auto load = [&](int width, int height, int bits) {
        ImageRequest request = fitRequest(path, width, height, bits);
        Picture picture = readJpegFile(request);
        if (!picture) std::fprintf(stderr, "load failed\n");
    };
    measure("3200x2400 JPEG, full size", 3, [&] { load(-1, -1, 24); });
    // Half size, 1600x1200, still covers 1024x768; a quarter, 800x600, would not.
    measure("3200x2400 JPEG for 1024x768 (1/2)", 3, [&] { load(1024, 768, 24); });
    // An eighth is 400x300, still above 240x156.
    measure("3200x2400 JPEG for 240x156 (1/8)", 5, [&] { load(240, 156, 24); });
    measure("3200x2400 JPEG for 1024x768, quantised", 3, [&] { load(1024, 768, 8); });

    measure("resize 1600x1200 -> 640x480, 24 bits", 10, [] {
        // Made anew so that every round starts from 1600x1200; its construction is in the time.
        ImageAccessor holder(1600, 1200, 24);
        holder.resize(640, 480);
    });
    measure("reduce 1024x768 24 bits to the colour cube", 5, [] {
        ImageAccessor holder(1024, 768, 24);
        holder.reduceTo8Bit();
    });
    std::remove(path.c_str());
    return 0;
}
