// The slide show's window: every Delay seconds another picture of the directory, picked at random,
// fitted to the window and painted centred on black, enlarged at most Scale times.
#pragma once
#include <memory>
#include <vector>

#include "platform/base/istring.hpp"
#include "platform/controls/icanvas.hpp"
#include "platform/graphics/igbitmap.hpp"
#include "platform/window/ihandler.hpp"
#include "platform/window/itimer.hpp"
#include "slideshow/image_file_list.hpp"

class IGraphicContext;

class SlideShow : public ICanvas, public IPaintHandler {
public:
    // The ranges of the settings page; values outside them come only from a hand-edited file.
    static constexpr int minimumDelay = 5, maximumDelay = 300;
    static constexpr int minimumScale = 1, maximumScale = 12;
    // Loads tried in one tick before the old picture is left on show.
    static constexpr int maximumRetries = 500;

    // Fills the parent; reads the settings, lists the files and starts the timer, whose first
    // tick comes after a second.
    explicit SlideShow(IWindow* parent);
    SlideShow(const SlideShow&) = delete;
    SlideShow& operator=(const SlideShow&) = delete;
    ~SlideShow() override;

    // Paints the whole window: black, and the picture centred on it.
    virtual void draw(IGraphicContext& context);
    void buildFileList();
    // The timer's step: follows the Delay setting and shows another picture.
    void tick();
    // Shows the file at the current index; false when it gives no picture.
    bool loadPicture();

    int delay() const { return delay_; }
    int scale() const { return scale_; }
    const IString& directory() const { return directory_; }
    bool includesSubdirectories() const { return includeSubdirectories_ != 0; }
    const FileList& fileList() const { return fileList_; }
    int currentIndex() const { return currentIndex_; }
    const IGBitmap* picture() const { return picture_.get(); }
    const ITimer& timer() const { return timer_; }

protected:
    bool paintWindow(IPaintEvent& event) override;

private:
    // The "SlideShow" application of the settings file over the defaults.
    void loadSettings();
    // Names the picture at the current index, which gives nothing, once per process; says so once
    // when no picture of the list has given anything. Returns false.
    bool cannotShow();
    // The picture at the drawn size, made once per size.
    const IGBitmap& pictureSized(const ISize& size);

    std::unique_ptr<IGBitmap> picture_;
    std::unique_ptr<IGBitmap> stretched_;
    FileList fileList_;
    int currentIndex_ = 0;
    int count_ = 0;
    ITimer timer_;
    IString directory_;
    int delay_ = 15;
    int includeSubdirectories_ = 0;
    int scale_ = 1;
    // For the lines about a list that gives nothing: how many names are pictures by their
    // extension, and which of them have given nothing.
    int pictureCount_ = 0;
    int failedCount_ = 0;
    std::vector<bool> failed_;
};

// A random index from 0 to count - 1 from the thread's one generator: sysRand() % count while
// the count fits the generator's 15 bits, else as many draws as the count needs, 15 bits each,
// so that every file of a folder of any size can come up.
int randomIndex(int count);

// The number of colours the display shows, from its default visual; asked once.
long displayColorCount();
