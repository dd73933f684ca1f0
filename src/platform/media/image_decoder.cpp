#include "platform/media/image_decoder.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <utility>

namespace media {

// What the worker and the main thread share of one decode. The worker writes the outcome and then sets
// `finished`; the main thread reads the outcome only after it saw `finished`, and alone touches the rest.
// The decoder's list keeps every job until it saw it finished, so the worker never holds the last
// reference: a job, with its owner and its texture, always ends on the main thread.
struct ImageDecode::Job {
    ImageDecoder::Work work;
    std::shared_ptr<const void> owner;
    std::stop_source stop;
    std::optional<text::Result<engine::Texture>> outcome;
    std::atomic<bool> finished = false;

    bool delivered = false;
    bool failed = false;
    std::string error;
    engine::TexturePtr texture;

    void deliver(bool failedNow, std::string errorNow) {
        delivered = true;
        failed = failedNow;
        error = std::move(errorNow);
    }
};

namespace {

const std::string kNothingDecoded = "No picture was decoded";
const std::string kDecoderClosed = "The picture decoder was closed before the picture was decoded";

}  // namespace

ImageDecode& ImageDecode::operator=(ImageDecode&& other) noexcept {
    if (this != &other) {
        stop();
        job_ = std::move(other.job_);
    }
    return *this;
}

ImageDecode::~ImageDecode() {
    stop();
}

void ImageDecode::stop() {
    if (job_ && !job_->delivered) job_->stop.request_stop();
}

bool ImageDecode::done() const {
    return !job_ || job_->delivered;
}

bool ImageDecode::failed() const {
    return !job_ || job_->failed;
}

const std::string& ImageDecode::error() const {
    return job_ ? job_->error : kNothingDecoded;
}

engine::TexturePtr ImageDecode::texture() const {
    return job_ && job_->delivered ? job_->texture : nullptr;
}

ImageDecoder::ImageDecoder(ImageLimits limits) : limits_(limits) {}

// Every job still queued for the worker is in the list too: a job leaves the list only once finished.
ImageDecoder::~ImageDecoder() {
    for (const auto& job : jobs_) job->stop.request_stop();
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
    for (const auto& job : jobs_) job->deliver(true, kDecoderClosed);
}

ImageDecode ImageDecoder::decode(std::span<const std::uint8_t> bytes, std::shared_ptr<const void> owner) {
    return run([bytes, limits = limits_](
                   std::stop_token stop) { return decodeImage(bytes, limits, std::move(stop)); },
               std::move(owner));
}

ImageDecode ImageDecoder::decode(std::vector<std::uint8_t> bytes) {
    auto held = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return decode(*held, held);
}

ImageDecode ImageDecoder::run(Work work, std::shared_ptr<const void> owner) {
    auto job = std::make_shared<ImageDecode::Job>();
    job->work = std::move(work);
    job->owner = std::move(owner);
    jobs_.push_back(job);
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(job);
    }
    if (!worker_.joinable()) worker_ = std::jthread([this](std::stop_token stop) { this->work(stop); });
    wake_.notify_one();
    return ImageDecode(std::move(job));
}

void ImageDecoder::work(std::stop_token stop) {
    for (;;) {
        ImageDecode::Job* job = nullptr;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
            job = queue_.front().get();
            queue_.pop_front();
        }
        const std::stop_token jobStop = job->stop.get_token();
        if (!jobStop.stop_requested()) {
            try {
                job->outcome.emplace(job->work(jobStop));
            } catch (const std::exception& error) {
                job->outcome.emplace(
                    text::failure(std::string("The picture could not be decoded: ") + error.what()));
            }
        }
        // The work's captures (a file's bytes read here) and the pixels of a decode no one waits for any
        // more go on this thread, not in a frame.
        job->work = nullptr;
        if (jobStop.stop_requested()) job->outcome.reset();
        job->finished.store(true, std::memory_order_release);
    }
}

void ImageDecoder::pump() {
    std::erase_if(jobs_, [](const std::shared_ptr<ImageDecode::Job>& job) {
        if (!job->finished.load(std::memory_order_acquire)) return false;
        job->owner.reset();
        if (job->stop.stop_requested()) return true;
        if (!job->outcome) {
            job->deliver(true, kNothingDecoded);
        } else if (job->outcome->ok()) {
            job->texture = std::make_shared<engine::Texture>(std::move(*job->outcome).value());
            job->deliver(false, {});
        } else {
            job->deliver(true, job->outcome->error());
        }
        job->outcome.reset();
        return true;
    });
}

std::size_t ImageDecoder::pending() const {
    return static_cast<std::size_t>(std::count_if(
        jobs_.begin(), jobs_.end(), [](const auto& job) { return !job->stop.stop_requested(); }));
}

}  // namespace media
