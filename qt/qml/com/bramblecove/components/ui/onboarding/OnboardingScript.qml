import QtQuick

// The walkthrough's narration as data: its sections in order, each with a title, the monitor
// scene it shows (if any) and the robot's lines with their face, gesture and the values they
// hand the monitor scene. The closing section mentions the other products only when the
// catalogue has some.
QtObject {
    id: script

    property string faqUrl: ""
    property var otherProducts: []

    readonly property var steps: {
        const closing = [
            {
                face: "neutral happy",
                text: qsTr("Subscribe to our newsletter to get close to the action and hear about what we're building next. And follow us on your favorite social channel for the latest news and updates!")
            }
        ];
        if (otherProducts && otherProducts.length > 0)
            closing.push({
                face: "star",
                text: qsTr("Be sure to check out some of our other products, too.")
            });
        closing.push({
            face: "delighted",
            clip: "Dancing",
            text: qsTr("Now you know the basics of quillora. Click Start Capturing to take your first screenshot, and have fun! If you'd like, head over to settings in the system tray to further customize quillora.")
        });
        return [
            {
                title: qsTr("Shortcuts"),
                monitor: "shortcuts",
                lines: [
                    {
                        face: "delighted",
                        clip: "Dancing",
                        text: qsTr("Thank you for using quillora! To use quillora, press the shortcut combo or select it from the tray.")
                    },
                    {
                        face: "neutral happy",
                        clip: "ThumbsUp",
                        text: qsTr("Configure your capture shortcuts and we'll move to the next step.")
                    }
                ]
            },
            {
                title: qsTr("Capture History"),
                monitor: "capture_history",
                lines: [
                    {
                        face: "neutral happy",
                        clip: "Explaining",
                        text: qsTr("quillora gives you a folder of screenshot previews. We also render thumbnails in your file manager for easy management.")
                    },
                    {
                        face: "delighted",
                        clip: "Pointing",
                        text: qsTr("Drag and drop screenshots directly into your favorite apps, or copy, save, and native OS share as well!")
                    },
                    {
                        face: "neutral happy",
                        clip: "ThumbsUp",
                        text: qsTr("Configure your save directory now.")
                    }
                ]
            },
            {
                title: qsTr("Screenshots"),
                monitor: "screenshots",
                lines: [
                    {
                        face: "surprised",
                        clip: "Pointing",
                        text: qsTr("quillora saves a burst of frames during region capture. Watch the animation to see how it works. Learn more: <a href=\"%1\">FAQ</a>.").arg(script.faqUrl)
                    },
                    {
                        face: "happy",
                        clip: "Explaining",
                        text: qsTr("We also allow you to adjust the bounds of your capture area after you take it! No more retaking screenshots because you were off by a pixel or two.")
                    },
                    {
                        face: "neutral happy",
                        text: qsTr("Configure what action to take after you take a screenshot, the length of time to capture stored frames per screenshot, and your reticle style as well!")
                    }
                ]
            },
            {
                title: qsTr("The Editor"),
                monitor: "editor",
                lines: [
                    {
                        face: "delighted",
                        clip: "Explaining",
                        vm: {
                            editorStep: 0
                        },
                        text: qsTr("quillora's editor has infinite canvas with pan, zoom, multi-select, multi-edit, rotate, scale, right-click context menus, undo/redo, layer ordering, and on-canvas controls!")
                    },
                    {
                        face: "happy",
                        clip: "Pointing",
                        vm: {
                            editorStep: 1
                        },
                        text: qsTr("Here's how you can change the bounds of your screenshot after you've taken it. You can also add beautiful backgrounds here, too!")
                    },
                    {
                        face: "star",
                        clip: "Pointing",
                        vm: {
                            editorStep: 2
                        },
                        text: qsTr("And here's the timeline where you can select the perfect moment from the frame burst quillora recorded during your region capture!")
                    },
                    {
                        face: "happy",
                        clip: "Explaining",
                        vm: {
                            editorStep: 3
                        },
                        text: qsTr("And of course you can add annotations such as arrows, boxes, counters, text, and more! You can highlight text and scribble with simulated pressure. You can redact parts of your screenshot. All editable after the fact (non-destructive).")
                    },
                    {
                        face: "neutral happy",
                        vm: {
                            editorStep: 4
                        },
                        text: qsTr("Our export panel lets you save in several different image formats, pin a screenshot to your screen, drag and drop, and copy and paste to any app.")
                    },
                    {
                        face: "happy",
                        clip: "ThumbsUp",
                        text: qsTr("Make quillora feel more \u201Cyou\u201D by selecting an accent color, theme, and UI scale. Onwards to the next step!")
                    }
                ]
            },
            {
                title: qsTr("Have fun!"),
                lines: closing
            }
        ];
    }

    // The last section that shows a monitor scene; the camera closes in after it.
    readonly property int lastMonitorStep: {
        let last = 0;
        for (let i = 0; i < steps.length; ++i) {
            if (steps[i].monitor)
                last = i + 1;
        }
        return last;
    }
}
