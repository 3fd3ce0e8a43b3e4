import { useEffect, useRef } from 'react';

/**
 * Ribbon buttons that act inside a screen (for example "Add Item" on the stock
 * list) reach it through a named action that the mounted screen registers.
 */
export const RibbonActions = {
  addStockItem: 'inventory_main:add_item',
} as const;

const handlers = new Map<string, () => void>();

/** Registers `handler` for `actionId` while the calling component is mounted. */
export function useRibbonAction(actionId: string, handler: () => void): void {
  const latest = useRef(handler);
  latest.current = handler;
  useEffect(() => {
    const run = () => latest.current();
    handlers.set(actionId, run);
    return () => {
      if (handlers.get(actionId) === run) handlers.delete(actionId);
    };
  }, [actionId]);
}

/** Runs the registered handler; false when no mounted screen handles the action. */
export function triggerRibbonAction(actionId: string): boolean {
  const handler = handlers.get(actionId);
  if (!handler) return false;
  handler();
  return true;
}
