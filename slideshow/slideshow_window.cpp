/*
 * Turns a folder of pictures into a timed random show. The constructor reads the settings, then
 * lists the folder they name, then starts the timer. A tick picks an index and has loadPicture
 * decode that file into picture_ and invalidate the window; the painting that follows reaches
 * draw, which takes a copy in the drawn size from pictureSized. The index, the counts and the
 * failure flags refer to positions in the file list, so buildFileList resets them together. When a
 * load fails, the picture on show stays.
 */
#include "slideshow/slideshow_window.hpp"

#include "slideshow/slideshow_settings.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "module/settings.hpp"
#include "platform/base/iexception.hpp"
#include "platform/base/log.hpp"
#include "platform/base/random.hpp"
#include "platform/graphics/display_colors.hpp"
#include "platform/graphics/igraphiccontext.hpp"
#include "platform/profile/iprofile.hpp"
#include "platform/window/pmwin.hpp"
#include "slideshow/image_loader.hpp"

namespace {

constexpr unsigned long firstTickMs = 1000;

}  // namespace

int randomIndex(int count)
{
    if (count <= 1) return 0;
    constexpr std::uint64_t span = SYS_RAND_MAX + 1;
    std::uint64_t value = std::uint64_t(sysRand());
    // With 15 bits a draw, the span is 32768. A count of 100000 is above that, so one more draw is
    // added and the range becomes 2^30; the largest int takes three draws, 45 bits, which fits in
    // 64.
    for (std::uint64_t range = span; range < std::uint64_t(count); range *= span)
        value = value * span + std::uint64_t(sysRand());
    return int(value % std::uint64_t(count));
}

long displayColorCount()
{
    static const long colors = platformDisplayColorCount();
    return colors;
}

SlideShow::SlideShow(IWindow* parent) : ICanvas(1024, parent, parent, IRectangle(IPoint(0, 0), parent->size()))
{
    // The settings come before buildFileList, which reads directory_ and the subdirectory flag.
    loadSettings();
    handleEventsFor(this);
    setBackgroundColor(IColor::black);
    buildFileList();
    sysSrand(std::uint32_t(std::time(nullptr) % 16000));
    timer_.start(firstTickMs, [this] { tick(); });
}

SlideShow::~SlideShow()
{
    // The timer's function holds this object's address, so it has to stop before the members go.
    timer_.stop();
    stopHandlingEventsFor(this);
}

void SlideShow::loadSettings()
{
    SlideShowSettings settings;
    try {
        IProfile profile(GLSettings::fileName);
        settings = SlideShowSettings::read(profile);
    } catch (const IException& e) {
        // A damaged settings file: the slide show still runs, on its defaults, as the scenes do.
        platformLogOnce("%s; the defaults are used", e.what());
        settings = SlideShowSettings();
    }
    directory_ = settings.directory;
    includeSubdirectories_ = settings.includeSubdirectories ? 1 : 0;
    // Out-of-range values come only from a hand-edited file; a zero delay would spin the timer
    // and a zero scale would draw nothing.
    delay_ = int(std::clamp<long>(settings.delay, minimumDelay, maximumDelay));
    // Clamping happens on the long, before the narrowing to int, so a huge stored number cannot
    // wrap into the range. A scale of 0 becomes 1, and 50 becomes 12.
    scale_ = int(std::clamp<long>(settings.scale, minimumScale, maximumScale));
}

void SlideShow::buildFileList()
{
    count_ = 0;
    currentIndex_ = 0;
    fileList_.clear();
    fileList_.build(directory_, includeSubdirectories_ != 0);
    count_ = fileList_.count();

    // Under a daemon a black screen says nothing: the folder that gives no picture is named once.
    pictureCount_ = 0;
    failedCount_ = 0;
    // There is one flag for each list entry, indexed by currentIndex_ like the list, so the two
    // must keep the same length.
    failed_.assign(std::size_t(count_), false);
    for (int i = 0; i < count_; ++i)
        if (identifyImageFile(fileList_.name(i)) != imageTypeNone) ++pictureCount_;
    // This is tested first, because a folder that cannot be read gives no pictures either and
    // would get the less exact message.
    if (const int error = fileList_.folderError())
        platformLogOnce("the slide show cannot read the folder \"%s\": %s", directory_.c_str(), std::strerror(error));
    else if (pictureCount_ == 0)
        platformLogOnce("the slide show finds no picture in \"%s\"", directory_.c_str());
}

void SlideShow::tick()
{
    if (!isShowing()) return;
    const unsigned long interval = static_cast<unsigned long>(delay_) * 1000;
    // The first tick comes after 1000 ms. With a delay of 15 it restarts the timer at 15000 ms;
    // later ticks find the interval equal and leave the timer alone.
    if (timer_.interval() != interval) timer_.start(interval, [this] { tick(); });
    if (count_ == 0) return;

    // A single file needs its own branch: the loop below would wait forever for an index other
    // than 0.
    if (count_ == 1) {
        currentIndex_ = 0;
    } else {
        int next;
        do next = randomIndex(count_);
        while (next == currentIndex_);
        currentIndex_ = next;
    }
    // The load runs before the limit is tested, so one tick makes up to 501 loads: the first pick
    // and 500 retries. A retry may draw an index that was tried before.
    for (int retries = 0; !loadPicture() && retries < maximumRetries; ++retries) currentIndex_ = randomIndex(count_);
}

bool SlideShow::loadPicture()
{
    const IString& name = fileList_.name(currentIndex_);
    // Leaving without cannotShow keeps such files out of failedCount_, which is compared with a
    // count made by the same test.
    if (identifyImageFile(name) == imageTypeNone) return false;  // no picture: nothing to say
    if (!checkImagePath(name)) return cannotShow();

    const ISize windowSize = size();
    const bool fewColors = displayColorCount() <= 256;
    ImageRequest request = fitRequest(name, int(windowSize.width()), int(windowSize.height()), fewColors ? 8 : 24);
    if (fewColors) request.reduceColors = 1;
    Picture record = loadImage(request);
    if (!record) return cannotShow();

    // Only the bitmap is kept; the record goes when this returns.
    picture_ = std::make_unique<IGBitmap>(*record);
    // pictureSized recognises its copy by size alone, so the old copy must go, or a new picture
    // drawn equally large would show the previous one.
    stretched_.reset();
    WinInvalidateRect(handle(), nullptr, TRUE);
    return true;
}

bool SlideShow::cannotShow()
{
    const char* name = fileList_.name(currentIndex_).c_str();
    // Keyed by the file, so a reader that has already complained about it is not repeated.
    platformLogOnceFor(name, "%s: the slide show cannot read this picture", name);
    // The flag lets a file count once however often it is drawn, so the totals meet only when as
    // many different files have failed as there are pictures.
    if (!failed_[std::size_t(currentIndex_)]) {
        failed_[std::size_t(currentIndex_)] = true;
        if (++failedCount_ == pictureCount_)
            platformLogOnce("the slide show finds no picture that it can read in \"%s\"", directory_.c_str());
    }
    return false;
}

bool SlideShow::paintWindow(IPaintEvent& event)
{
    draw(event.graphicContext());
    return true;
}

void SlideShow::draw(IGraphicContext& context)
{
    const ISize windowSize = size();
    context.setFillColor(IColor::black).setDrawOperation(IGraphicContext::fill);
    context.drawRectangle(IRectangle(IPoint(0, 0), windowSize));
    if (!picture_) return;

    const long pw = picture_->size().width(), ph = picture_->size().height();
    const long ww = windowSize.width(), wh = windowSize.height();
    const double rx = double(ww) / double(pw), ry = double(wh) / double(ph);
    // The smaller ratio makes the whole picture fit, and scale_ caps it. A 200 x 100 picture in an
    // 800 x 600 window has ratios 4 and 6; with a scale of 2, f is 2 and 400 x 200 is drawn at
    // (200, 200).
    double f = rx < ry ? rx : ry;
    if (!(f > 0.0001)) f = 0.0001;
    if (!(f < scale_)) f = scale_;
    const long w = long(double(pw) * f), h = long(double(ph) * f);
    // A very small window or a very narrow picture can round a side down to 0; then the window
    // stays black.
    if (w <= 0 || h <= 0) return;
    context.drawBitmap(pictureSized(ISize(w, h)), IPoint(ww / 2 - w / 2, wh / 2 - h / 2));
}

const IGBitmap& SlideShow::pictureSized(const ISize& drawn)
{
    const ISize own = picture_->size();
    if (drawn == own) return *picture_;
    if (stretched_ && stretched_->size() == drawn) return *stretched_;

    // Point sampling, as the loader resizes: column i shows source column i x width / drawn width.
    const long w = drawn.width(), h = drawn.height();
    PixelRecord record = makePixelRecord(w, h, 24);
    for (long y = 0; y < h; ++y) {
        std::uint8_t* out = record.row(int(y));
        // The 64-bit product cannot overflow, and the result stays below the source height: 100
        // rows drawn as 250 give row 99 for y = 249.
        const long sy = long(std::int64_t(y) * own.height() / h);
        for (long x = 0; x < w; ++x, out += 3) {
            const IColor c = picture_->pixel(long(std::int64_t(x) * own.width() / w), sy);
            out[0] = c.blueMix(), out[1] = c.greenMix(), out[2] = c.redMix();
        }
    }
    stretched_ = std::make_unique<IGBitmap>(record);
    return *stretched_;
}
