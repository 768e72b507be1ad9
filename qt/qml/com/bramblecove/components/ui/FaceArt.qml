import QtQuick
import QtQuick.Shapes

// The robot guide's visor faces: six expressions drawn as filled vector shapes on a 1034 x 512
// canvas. Lit shapes take ledColor on a transparent ground; pupils are black, LED-off cut-outs
// that move with the gaze. The face rig picks the expression, blinks the eye groups and moves
// the pupils; the glow comes from the visor's emissive material and the stage's bloom.
Item {
    id: art

    property color ledColor: "white"
    property string face: "neutral"
    readonly property var faces: ["neutral", "neutral happy", "happy", "delighted", "surprised", "star"]
    property real blink: 1
    property real pupilShiftX: 0
    property real pupilShiftY: 0
    property real scleraParallax: 0.3
    property real pupilShiftRX: 0
    property real pupilShiftRY: 0
    property real contentScale: 0.8
    property real contentOffsetY: -0.05

    width: 1034
    height: 512

    // One filled shape; its path starts near (0, 0) at the Part's own position.
    component Part: Shape {
        property alias d: svg.path
        property color fill: art.ledColor
        preferredRendererType: Shape.CurveRenderer
        ShapePath {
            strokeWidth: -1
            fillColor: fill
            fillRule: ShapePath.WindingFill
            PathSvg {
                id: svg
            }
        }
    }

    // One eye's shapes; a blink squashes them toward the group's vertical centre.
    component EyeGroup: Item {
        transform: Scale {
            origin.x: 0
            origin.y: height / 2
            yScale: art.blink
        }
    }

    // A whole expression: drawn smaller and higher than designed, for the domed visor glass.
    component Layer: Item {
        required property string name
        width: art.width
        height: art.height
        visible: art.face === name
        transform: [
            Scale {
                origin.x: 517
                origin.y: 256
                xScale: art.contentScale
                yScale: art.contentScale
            },
            Translate {
                y: art.contentOffsetY * art.height
            }
        ]
    }

    // The eyes with pupils that "neutral", "neutral happy" and "surprised" share.
    component OpenEyes: Item {
        property real rightX: 718
        EyeGroup {
            x: 70
            y: 130
            width: 250
            height: 290
            Part {
                x: 16.25 + art.pupilShiftX * art.scleraParallax
                y: art.pupilShiftY * art.scleraParallax
                d: "M108.76 255.2C168.827 255.2 217.521 224.571 217.521 144.671C217.521 64.7715 168.827 0 108.76 0C48.6937 0 0 64.7715 0 144.671C0 224.571 48.6937 255.2 108.76 255.2Z"
            }
            Part {
                x: 83.825 + art.pupilShiftX
                y: 66.0 + art.pupilShiftY
                fill: "black"
                d: "M64.873 0.374C94.322 4.513 113.483 41.391 107.672 82.744C101.86 124.097 73.276 154.265 43.827 150.126C14.378 145.987 -4.783 109.109 1.028 67.756C6.84 26.403 35.424 -3.765 64.873 0.374Z"
            }
        }
        EyeGroup {
            x: rightX
            y: 130
            width: 250
            height: 290
            Part {
                x: 16.2 + art.pupilShiftX * art.scleraParallax
                y: art.pupilShiftY * art.scleraParallax
                d: "M108.801 256.36C168.889 256.36 217.602 225.592 217.602 145.329C217.602 65.0657 168.889 0 108.801 0C48.7128 0 0 65.0657 0 145.329C0 225.592 48.7128 256.36 108.801 256.36Z"
            }
            Part {
                x: 58.075 + art.pupilShiftX + art.pupilShiftRX
                y: 65.99 + art.pupilShiftY + art.pupilShiftRY
                fill: "black"
                d: "M43.827 0.374C73.276 -3.765 101.86 26.403 107.672 67.756C113.483 109.109 94.322 145.987 64.873 150.126C35.424 154.265 6.84 124.097 1.028 82.744C-4.783 41.391 14.378 4.513 43.827 0.374Z"
            }
        }
    }

    component Dot: Rectangle {
        radius: width / 2
        height: width
        color: art.ledColor
    }

    readonly property string browLeft: "M4.9 30.35C2.2 30.35 0 28.2 0 25.5C0 23.4 1.3 21.6 3.2 20.9L63.8 0.3C67.2 -0.8 70.7 1.4 71.1 4.9C71.4 7.6 69.8 10.1 67.3 11L6.8 30C6.2 30.2 5.5 30.35 4.9 30.35Z"
    readonly property string browRight: "M66.23 30.35C68.93 30.35 71.13 28.2 71.13 25.5C71.13 23.4 69.83 21.6 67.93 20.9L7.33 0.3C3.93 -0.8 0.43 1.4 0.03 4.9C-0.27 7.6 1.33 10.1 3.83 11L64.33 30C64.93 30.2 65.63 30.35 66.23 30.35Z"
    readonly property string arch: "M0 101.25C0 45.331 56.037 0 125.162 0C194.287 0 250.324 45.331 250.324 101.25C250.324 111.605 241.929 120 231.574 120C221.219 120 212.824 111.605 212.824 101.25C212.824 66.042 173.576 37.5 125.162 37.5C76.748 37.5 37.5 66.042 37.5 101.25C37.5 111.605 29.105 120 18.75 120C8.395 120 0 111.605 0 101.25Z"
    readonly property string archRight: "M0 104.25C0 46.674 55.964 0 125 0C194.036 0 250 46.674 250 104.25C250 114.605 241.605 123 231.25 123C220.895 123 212.5 114.605 212.5 104.25C212.5 67.385 173.325 37.5 125 37.5C76.675 37.5 37.5 67.385 37.5 104.25C37.5 114.605 29.105 123 18.75 123C8.395 123 0 114.605 0 104.25Z"
    readonly property string sparkle: "M4.989 13.705L24.989 19.705C33.906 22.38 37.929 8.97 29.011 6.295L9.011 0.295C0.094 -2.38 -3.929 11.03 4.989 13.705ZM35.4 24.499L55.4 32.499C64.044 35.957 69.244 22.958 60.6 19.501L40.6 11.501C31.956 8.043 26.756 21.042 35.4 24.499ZM67.127 36.383L87.127 45.383C95.617 49.204 101.363 36.437 92.873 32.617L72.873 23.617C64.383 19.796 58.637 32.563 67.127 36.383Z"

    Layer {
        name: "neutral"
        Part {
            x: 461.746
            y: 386.687
            d: "M90.2502 17.9687H11.2617C5.0443 17.9687 0 13.9445 0 8.98438C0 4.02426 5.0443 0 11.2617 0H90.2502C96.4676 0 101.512 4.02426 101.512 8.98438C101.512 13.9445 96.4676 17.9687 90.2502 17.9687Z"
        }
        OpenEyes {
            rightX: 720
        }
        Part {
            x: 134
            y: 63
            d: art.browLeft
        }
        Part {
            x: 837
            y: 63
            d: art.browRight
        }
    }

    Layer {
        name: "neutral happy"
        Part {
            x: 426.2
            y: 330.36
            d: "M0 15C0 91.409 192.12 91.409 192.12 15C192.12 6.716 185.404 0 177.12 0C168.836 0 162.12 6.716 162.12 15C162.12 51.509 30 51.509 30 15C30 6.716 23.284 0 15 0C6.716 0 0 6.716 0 15Z"
        }
        OpenEyes {}
        Dot {
            x: 97.354
            y: 106.203
            width: 18.337
        }
        Dot {
            x: 924.44
            y: 106.203
            width: 18.337
        }
        Dot {
            x: 131.51
            y: 92.9
            width: 21.213
        }
        Dot {
            x: 887.408
            y: 92.9
            width: 21.213
        }
    }

    Layer {
        name: "happy"
        Part {
            x: 426.828
            y: 351.342
            d: "M0 14C0 87.882 179.72 87.882 179.72 14C179.72 6.268 173.452 0 165.72 0C157.988 0 151.72 6.268 151.72 14C151.72 50.642 28 50.642 28 14C28 6.268 21.732 0 14 0C6.268 0 0 6.268 0 14Z"
        }
        EyeGroup {
            x: 107
            y: 83
            width: 238
            height: 275
            Part {
                x: -2.356
                y: 76.013
                d: art.arch
            }
        }
        EyeGroup {
            x: 688
            y: 83
            width: 238
            height: 275
            Part {
                x: -2.356
                y: 76.01
                d: art.archRight
            }
        }
        Part {
            x: 798.997
            y: 73.649
            d: art.sparkle
        }
    }

    Layer {
        name: "delighted"
        Part {
            x: 427.913
            y: 342.49
            d: "M0.0558219 0C0.0558219 0 -5.34003 108 89.9689 108C185.278 108 179.946 0 179.946 0H0.0558219Z"
        }
        EyeGroup {
            x: 107
            y: 80
            width: 238
            height: 275
            Part {
                x: -2.356
                y: 76.013
                d: art.arch
            }
        }
        EyeGroup {
            x: 692
            y: 80
            width: 238
            height: 275
            Part {
                x: -2.356
                y: 76.01
                d: art.archRight
            }
        }
        Part {
            x: 782.897
            y: 70.649
            d: art.sparkle
        }
        Item {
            x: 146.907
            y: 70.649
            width: 107.94
            height: 49.76
            transform: Scale {
                origin.x: 53.97
                xScale: -1
            }
            Part {
                d: "M4.789 13.157L23.989 18.917C32.55 21.485 36.412 8.612 27.851 6.043L8.651 0.283C0.09 -2.285 -3.772 10.588 4.789 13.157ZM33.984 23.519L53.184 31.199C61.483 34.519 66.474 22.04 58.176 18.721L38.976 11.041C30.677 7.721 25.686 20.2 33.984 23.519ZM64.442 34.928L83.642 43.568C91.793 47.236 97.308 34.98 89.158 31.312L69.958 22.672C61.807 19.004 56.292 31.26 64.442 34.928Z"
            }
        }
    }

    Layer {
        name: "surprised"
        Part {
            x: 479.3
            y: 356.27
            transform: Scale {
                xScale: 0.7993
                yScale: 0.78127
            }
            d: "M45.795 0C71.087 0 91.59 22.744 91.59 50.8C91.59 78.856 71.087 101.6 45.795 101.6C20.503 101.6 0 78.856 0 50.8C0 22.744 20.503 0 45.795 0ZM45.795 19.8C31.436 19.8 19.795 33.679 19.795 50.8C19.795 67.921 31.436 81.8 45.795 81.8C60.154 81.8 71.795 67.921 71.795 50.8C71.795 33.679 60.154 19.8 45.795 19.8Z"
        }
        OpenEyes {}
        Item {
            x: 134
            y: 63
            width: 71.131
            height: 30.351
            rotation: -12.17
            Part {
                d: art.browLeft
            }
        }
        Item {
            x: 837
            y: 63
            width: 71.131
            height: 30.351
            rotation: 12.17
            Part {
                d: art.browRight
            }
        }
    }

    Layer {
        name: "star"
        Part {
            x: 436.58
            y: 356.78
            transform: Scale {
                xScale: 0.7993
                yScale: 0.7993
            }
            d: "M0.065 0C0.065 0 -6.214 108 104.73 108C215.674 108 209.468 0 209.468 0H0.065Z"
        }
        EyeGroup {
            x: 121
            y: 91
            width: 238
            height: 275
            Part {
                x: 7.12
                y: 25.96
                d: "M108.609 10.222C113.315 0 113.315 0 118.021 10.222L146.931 73.011L215.472 81.153C226.63 82.478 226.63 82.478 218.381 90.121L167.706 137.068L181.158 204.889C183.348 215.93 183.348 215.93 173.543 210.432L113.315 176.657L53.087 210.432C43.282 215.93 43.282 215.93 45.472 204.889L58.924 137.068L8.249 90.121C0 82.478 0 82.478 11.158 81.153L79.699 73.011Z"
            }
        }
        EyeGroup {
            x: 686
            y: 91
            width: 238
            height: 275
            Part {
                x: 7.12
                y: 25.97
                d: "M108.609 10.222C113.315 0 113.315 0 118.021 10.222L146.931 73.011L215.472 81.153C226.63 82.478 226.63 82.478 218.381 90.121L167.706 137.068L181.158 204.889C183.348 215.93 183.348 215.93 173.543 210.432L113.315 176.657L53.087 210.432C43.282 215.93 43.282 215.93 45.472 204.889L58.924 137.068L8.249 90.121C0 82.478 0 82.478 11.158 81.153L79.699 73.011Z"
            }
        }
    }
}
