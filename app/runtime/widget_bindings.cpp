#include "app/runtime/widget_bindings.hpp"

#include <QPointer>
#include <QSignalBlocker>

#include <vector>

namespace kn::ui {

namespace {

// One widget's refresh. The widget owns it, so the refresh and the bindings it reads (which keep
// their sources alive) end with the widget.
class Refresh : public QObject {
public:
    Refresh(QWidget* widget, std::function<void()> fn) : QObject(widget), fn_(std::move(fn)) {}

    const std::function<void()>& fn() const { return fn_; }

private:
    std::function<void()> fn_;
};

// The refreshes of the widgets bound to one source: the first change in a turn of the event loop
// refreshes at once; further changes in the same turn make one more pass on the next turn,
// however many they are. The batch only points at the refreshes, so that the source (its parent)
// never keeps alive the bindings that keep it alive.
class RefreshBatch : public QObject {
public:
    explicit RefreshBatch(Observable* source) : QObject(source) {
        setObjectName(QStringLiteral("knRefreshBatch"));
        connect(source, &Observable::changed, this, &RefreshBatch::schedule);
    }

    static RefreshBatch* of(Observable* source) {
        if (auto* batch = source->findChild<RefreshBatch*>(QStringLiteral("knRefreshBatch"), Qt::FindDirectChildrenOnly)) {
            return batch;
        }
        return new RefreshBatch(source);
    }

    void add(Refresh* refresh) {
        std::erase_if(entries_, [](const QPointer<Refresh>& entry) { return entry.isNull(); });
        entries_.emplace_back(refresh);
    }

private:
    void schedule() {
        if (inTurn_) {
            dirty_ = true;
            return;
        }
        inTurn_ = true;
        QMetaObject::invokeMethod(this, &RefreshBatch::endTurn, Qt::QueuedConnection);
        run();
    }

    void endTurn() {
        if (dirty_) {
            dirty_ = false;
            run();
        }
        inTurn_ = false;
    }

    void run() {
        std::erase_if(entries_, [](const QPointer<Refresh>& entry) { return entry.isNull(); });
        // Refreshes never write, but may add bindings or close widgets: work on a copy.
        const auto entries = entries_;
        const QPointer<RefreshBatch> self(this);
        for (const auto& entry : entries) {
            if (!entry) continue;
            {
                // Called through a copy, since the refresh may end its own widget.
                const auto fn = entry->fn();
                fn();
            }
            // The copy may have held the source's last binding: then the source and this batch
            // are gone.
            if (!self) return;
        }
    }

    std::vector<QPointer<Refresh>> entries_;
    bool inTurn_ = false;
    bool dirty_ = false;
};

}  // namespace

void refreshOn(QWidget* widget, Observable* source, std::function<void()> fn) {
    fn();
    if (source) RefreshBatch::of(source)->add(new Refresh(widget, std::move(fn)));
}

void bind(QAbstractButton* button, Binding<bool> value) {
    if (!value.isReadOnly()) button->setCheckable(true);
    QObject::connect(button, &QAbstractButton::toggled, button, [value](bool on) { value.set(on); });
    refreshOn(button, value, [button, value] {
        const bool on = value.get();
        if (button->isChecked() == on) return;
        const QSignalBlocker blocker(button);
        button->setChecked(on);
    });
}

void bind(QLineEdit* field, Binding<QString> value) {
    field->setReadOnly(value.isReadOnly());
    QObject::connect(field, &QLineEdit::editingFinished, field, [field, value] {
        if (!field->isModified()) return;
        field->setModified(false);
        if (value.get() != field->text()) value.set(field->text());
    });
    refreshOn(field, value, [field, value] {
        // Never rewrite what is being typed.
        if (field->hasFocus() && field->isModified()) return;
        const QString text = value.get();
        if (field->text() == text) return;
        const QSignalBlocker blocker(field);
        field->setText(text);
        field->setModified(false);
    });
}

void bind(QLineEdit* field, Binding<std::string> value) {
    bind(field, value.map<QString>([](const std::string& text) { return QString::fromStdString(text); },
                                   [](const std::string&, const QString& text) { return text.toStdString(); }));
}

void bind(QSpinBox* box, Binding<int> value) {
    box->setReadOnly(value.isReadOnly());
    QObject::connect(box, &QSpinBox::valueChanged, box, [value](int v) {
        if (value.get() != v) value.set(v);
    });
    refreshOn(box, value, [box, value] {
        const int v = value.get();
        if (box->value() == v) return;
        const QSignalBlocker blocker(box);
        box->setValue(v);
    });
}

void bind(QDoubleSpinBox* box, Binding<double> value) {
    box->setReadOnly(value.isReadOnly());
    QObject::connect(box, &QDoubleSpinBox::valueChanged, box, [value](double v) {
        if (value.get() != v) value.set(v);
    });
    refreshOn(box, value, [box, value] {
        const double v = value.get();
        if (box->value() == v) return;
        const QSignalBlocker blocker(box);
        box->setValue(v);
    });
}

void bind(QComboBox* box, Binding<int> value) {
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [value](int index) {
        if (value.get() != index) value.set(index);
    });
    refreshOn(box, value, [box, value] {
        const int index = value.get();
        if (box->currentIndex() == index) return;
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(index);
    });
}

void bind(QLabel* label, Binding<QString> text) {
    refreshOn(label, text, [label, text] {
        const QString value = text.get();
        if (label->text() != value) label->setText(value);
    });
}

}  // namespace kn::ui
