#pragma once

#include <QMap>
#include <QObject>
#include <type_traits>
#include <utility>

namespace platform {

// A control array: controls of one kind that share a name and one set of
// handlers, told apart by their index. `Command6(0)` is element 0 of the
// array `Command6`. The array does not own its controls; their parent does.
template <typename Control>
class ControlArray {
public:
    // Adds `control` as element `index`.
    void add(int index, Control* control) { m_elements.insert(index, control); }

    // Element `index`, or null when the array has no such element.
    Control* operator()(int index) const { return m_elements.value(index, nullptr); }

    int count() const { return static_cast<int>(m_elements.size()); }

    // Connects `signal` of every element to the member function `handler`
    // of `receiver`, which receives the element's index first, then the
    // signal's own arguments. A receiver that is a QObject ends the
    // connections when it goes; any other must outlive the elements.
    template <typename Signal, typename Receiver, typename Handler>
    void connectEach(Signal signal, Receiver* receiver, Handler handler) const {
        for (auto it = m_elements.cbegin(); it != m_elements.cend(); ++it) {
            const int index = it.key();
            const auto call = [receiver, handler, index](auto&&... args) {
                (receiver->*handler)(index, std::forward<decltype(args)>(args)...);
            };
            if constexpr (std::is_base_of_v<QObject, Receiver>) {
                QObject::connect(it.value(), signal, receiver, call);
            } else {
                QObject::connect(it.value(), signal, it.value(), call);
            }
        }
    }

private:
    QMap<int, Control*> m_elements;
};

}  // namespace platform
