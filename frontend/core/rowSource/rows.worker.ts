import { createRowKeeper, type RowRequest } from './rowKeeper';

// Parsing a big answer and sorting or filtering it happens here, off the page's main thread.
const keeper = createRowKeeper();
const scope = self as unknown as {
  onmessage: ((event: MessageEvent<{ seq: number; request: RowRequest }>) => void) | null;
  postMessage(message: unknown): void;
};

scope.onmessage = ({ data }) => {
  const reply = keeper.handle(data.request);
  if (reply) scope.postMessage({ seq: data.seq, reply });
};
