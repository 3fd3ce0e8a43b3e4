import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';
import './widgets.css';

export interface ModalDialogProps {
  open: boolean;
  onClose?: () => void;
  title?: ReactNode;
  /** Width in px; never wider than the window less 40 px. */
  width?: number;
  children?: ReactNode;
  footer?: ReactNode;
}

/**
 * The one modal frame of the application. Pressing on the dark layer itself
 * closes it (when a close handler is given); Escape deliberately does nothing,
 * so a half-filled form is never lost to a stray key.
 */
export function ModalDialog({ open, onClose, title, width = 600, children, footer }: ModalDialogProps) {
  if (!open) return null;
  return createPortal(
    <div
      className="modal-layer"
      data-testid="modal-layer"
      onPointerDown={(event) => {
        if (event.target === event.currentTarget) onClose?.();
      }}
    >
      <div className="modal-dialog" role="dialog" aria-modal="true" style={{ width: `min(${width}px, calc(100vw - 40px))` }}>
        {title !== undefined && <h2 className="modal-title">{title}</h2>}
        <div className="modal-body">{children}</div>
        {footer !== undefined && <div className="modal-footer">{footer}</div>}
      </div>
    </div>,
    document.body,
  );
}
