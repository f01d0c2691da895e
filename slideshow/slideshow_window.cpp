/*
 * Runs a picture show from a timer: a tick draws a random index into the file list, loads that
 * file at a size fitted to the window and invalidates the window, and the paint handler then draws
 * the bitmap scaled and centred. The constructor reads the settings before it builds the list,
 * which needs the directory, and starts the timer last. A failed load leaves the former bitmap in
 * place, so painting does not depend on the latest tick.
 */
#include "slideshow/slideshow_window.hpp"

#include "slideshow/slideshow_settings.hpp"

#include <algorithm>
#include <cstdint>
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

long displayColorCount()
{
    static const long colors = platformDisplayColorCount();
    return colors;
}

SlideShow::SlideShow(IWindow* parent) : ICanvas(1024, parent, parent, IRectangle(IPoint(0, 0), parent->size()))
{
    loadSettings();
    handleEventsFor(this);
    setBackgroundColor(IColor::black);
    buildFileList();
    sysSrand(std::uint32_t(std::time(nullptr) % 16000));
    timer_.start(firstTickMs, [this] { tick(); });
}

SlideShow::~SlideShow()
{
    // The timer's callback holds this, so it is stopped before anything else is taken apart.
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
    scale_ = int(std::clamp<long>(settings.scale, minimumScale, maximumScale));
}

void SlideShow::buildFileList()
{
    // Zeroed first, so that if build throws, tick finds a count of 0 and never indexes the list.
    count_ = 0;
    currentIndex_ = 0;
    fileList_.clear();
    fileList_.build(directory_, includeSubdirectories_ != 0);
    count_ = fileList_.count();
}

void SlideShow::tick()
{
    if (!isShowing()) return;
    const unsigned long interval = static_cast<unsigned long>(delay_) * 1000;
    // Restarts only on a difference. The first tick that finds the window showing turns 1000 ms
    // into 15000 for a Delay of 15.
    if (timer_.interval() != interval) timer_.start(interval, [this] { tick(); });
    if (count_ == 0) return;

    // With a single file the loop below would never end, as every draw gives the current index
    // again.
    if (count_ == 1) {
        currentIndex_ = 0;
    } else {
        int next;
        do next = sysRand() % count_;
        while (next == currentIndex_);
        currentIndex_ = next;
    }
    // A retry may draw an index that was already tried. When the retries run out, the old picture
    // stays.
    for (int retries = 0; !loadPicture() && retries < maximumRetries; ++retries) currentIndex_ = sysRand() % count_;
}

bool SlideShow::loadPicture()
{
    const IString& name = fileList_.name(currentIndex_);
    if (identifyImageFile(name) == imageTypeNone || !checkImagePath(name)) return false;

    const ISize windowSize = size();
    const bool fewColors = displayColorCount() <= 256;
    ImageRequest request = fitRequest(name, int(windowSize.width()), int(windowSize.height()), fewColors ? 8 : 24);
    if (fewColors) request.reduceColors = 1;
    Picture record = loadImage(request);
    if (!record) return false;

    // Only the bitmap is kept; the record goes when this returns.
    picture_ = std::make_unique<IGBitmap>(*record);
    // pictureSized compares only sizes, so a copy left from the former picture would be shown
    // again for a new one drawn equally large.
    stretched_.reset();
    WinInvalidateRect(handle(), nullptr, TRUE);
    return true;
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
    // The smaller ratio lets the whole picture fit: 400 x 300 in a window of 1000 x 600 gives 2.5
    // and 2, so 2 and 800 x 600. With a scale_ of 1 it stays 400 x 300.
    double f = rx < ry ? rx : ry;
    // Written as a negation so that a NaN from 0 / 0 also ends at the lower bound.
    if (!(f > 0.0001)) f = 0.0001;
    if (!(f < scale_)) f = scale_;
    const long w = long(double(pw) * f), h = long(double(ph) * f);
    // A thin picture can truncate to nothing: 4000 x 1 at a factor of 0.25 has height 0, and only
    // the black remains.
    if (w <= 0 || h <= 0) return;
    context.drawBitmap(pictureSized(ISize(w, h)), IPoint(ww / 2 - w / 2, wh / 2 - h / 2));
}

const IGBitmap& SlideShow::pictureSized(const ISize& drawn)
{
    // The reference returned is good only until the next load or the next change of the drawn
    // size.
    const ISize own = picture_->size();
    if (drawn == own) return *picture_;
    if (stretched_ && stretched_->size() == drawn) return *stretched_;

    // Point sampling, as the loader resizes: column i shows source column i x width / drawn width.
    const long w = drawn.width(), h = drawn.height();
    PixelRecord record = makePixelRecord(w, h, 24);
    for (long y = 0; y < h; ++y) {
        std::uint8_t* out = record.row(int(y));
        // Multiplied in 64 bits before dividing, so the product cannot overflow where long has 32.
        const long sy = long(std::int64_t(y) * own.height() / h);
        for (long x = 0; x < w; ++x, out += 3) {
            const IColor c = picture_->pixel(long(std::int64_t(x) * own.width() / w), sy);
            out[0] = c.blueMix(), out[1] = c.greenMix(), out[2] = c.redMix();
        }
    }
    stretched_ = std::make_unique<IGBitmap>(record);
    return *stretched_;
}
