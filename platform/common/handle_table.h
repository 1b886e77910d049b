// Opaque 32-bit handles for the layer's objects.
//
// A handle packs a table tag, a generation and a slot index, so a null, stale (freed and reused slot) or
// foreign (another table's) handle never finds an object: lookups fail the way the platform's calls do
// instead of reaching the wrong object. Objects keep their address for their whole life.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

// The one cast between a handle (HWND, HBITMAP, ...) and its 32-bit value.
template <typename H>
uint32_t HandleValue(H* handle)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
}

template <typename H>
H HandleOf(uint32_t value)
{
    static_assert(std::is_pointer_v<H>, "a handle type");
    return reinterpret_cast<H>(static_cast<uintptr_t>(value));
}

template <typename T>
class HandleTable {
public:
    // tag: 1..15, one per table: 1 gdi32 objects, 2 user32 windows, 3 user32 icons and cursors.
    explicit HandleTable(uint32_t tag) : tag_(tag & 0xF) {}

    uint32_t Add(std::unique_ptr<T> object)
    {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() >= kMaxSlots)
                return 0;
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& slot = slots_[index];
        slot.object = std::move(object);
        ++live_;
        return (tag_ << 28) | ((slot.generation & 0xFFF) << 16) | (index + 1);
    }

    T* Find(uint32_t handle) const
    {
        const Slot* slot = SlotOf(handle);
        return slot ? slot->object.get() : nullptr;
    }

    template <typename H>
    T* Find(H* handle) const
    {
        return Find(HandleValue(handle));
    }

    // Frees the object; false when the handle names none.
    bool Remove(uint32_t handle)
    {
        Slot* slot = const_cast<Slot*>(SlotOf(handle));
        if (!slot)
            return false;
        slot->object.reset();
        slot->generation = (slot->generation + 1) & 0xFFF;
        free_.push_back((handle & 0xFFFF) - 1);
        --live_;
        return true;
    }

    size_t Live() const { return live_; }

    template <typename F>
    void ForEach(F&& visit) const
    {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].object)
                visit(*slots_[i].object);
    }

private:
    static constexpr size_t kMaxSlots = 0xFFFF;

    struct Slot {
        std::unique_ptr<T> object;
        uint32_t generation = 0;
    };

    const Slot* SlotOf(uint32_t handle) const
    {
        if ((handle >> 28) != tag_ || (handle & 0xFFFF) == 0)
            return nullptr;
        uint32_t index = (handle & 0xFFFF) - 1;
        if (index >= slots_.size())
            return nullptr;
        const Slot& slot = slots_[index];
        if (!slot.object || ((handle >> 16) & 0xFFF) != slot.generation)
            return nullptr;
        return &slot;
    }

    uint32_t tag_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};
